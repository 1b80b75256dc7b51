namespace juce
{

/**
    The analyser's list of buffer sets: independent multichannel signals the
    audio callback hands over once per block. In this program set 0 is the
    block's input and set 1 its output.
*/
class QvFftBufferSetLayout
{
public:
    /** One buffer set. The active flag is written on the message thread and read
        by the audio and worker threads. */
    struct BufferLayout
    {
        BufferLayout (bool isInputSet, int channels, bool isActive) noexcept;
        BufferLayout (const BufferLayout& other) noexcept;
        BufferLayout& operator= (const BufferLayout& other) noexcept;

        bool isInput = true;            ///< taken from the block's input (true) or its output (false)
        int numChannels = 0;            ///< channels of the signal; may be 0
        std::atomic<bool> active { false };  ///< queued and turned into a spectrum
    };

    /** Appends one set at the end. */
    void appendLayout (bool isInput, int numChannels, bool active);

    std::vector<BufferLayout> layouts;
    int sampleRate = 0;     ///< host sample rate in Hz, truncated
    int blockSize = 0;      ///< largest block the audio callback hands over, in samples
};

} // namespace juce
