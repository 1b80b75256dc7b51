namespace juce
{

class QvFftProcessor;

/**
    What the analyser engine needs of the screen-side object that draws its
    frames (the chart builder): the level mapping its worker applies to every
    bin, the per-set curve switches it keeps in step with its buffer sets, and a
    call when the rate, FFT size or number of sets changes.

    The mapping fields are read by the engine's worker thread while the message
    thread may change them, so they are atomic (relaxed: a frame computed during
    a change may mix old and new values). Everything else belongs to the
    message thread.

    A level v in dB lies on the pixel row
    (v - bottomDb) * (-chartHeight / (topDb - bottomDb)) + chartY + chartHeight,
    never below floorY.
*/
class QvFftFrameConsumer
{
public:
    explicit QvFftFrameConsumer (QvFftProcessor& engineToDrawFor) noexcept;

    /** Hands the engine a QvDummyFilterSpectralPlot for every plot slot, then
        detaches from it if still attached. */
    virtual ~QvFftFrameConsumer();

    /** Called by the engine on the message thread when it attaches this object
        and whenever the sample rate (Hz), the FFT size or the number of buffer
        sets (curves) changes. */
    virtual void prepareToDraw (int sampleRate, int fftSize, int numberOfCurves) = 0;

    QvFftProcessor& engine;

    std::atomic<float> chartY { 0.0f };         ///< top of the chart area, pixels
    std::atomic<float> chartHeight { 0.0f };    ///< height of the chart area, pixels
    std::atomic<float> floorY { 0.0f };         ///< the row levels below the range are clamped to
    std::atomic<float> bottomDb { -90.0f };     ///< level on the chart's bottom edge, dB
    std::atomic<float> topDb { 0.0f };          ///< level on the chart's top edge, dB

    /** The five mapping fields, read once each. */
    QvFftSpectrumRouting::LevelMapping getLevelMapping() const noexcept;

    /** Curves the engine computes, one per buffer set; written by the engine
        when it attaches this object or rebuilds its storage. */
    std::vector<bool> curveActive;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftFrameConsumer)
};

} // namespace juce
