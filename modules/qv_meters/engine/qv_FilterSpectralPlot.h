namespace juce
{

class QvFftProcessor;

/**
    A correction curve in dB that the analyser adds to one buffer set's spectrum
    before it is drawn, one value per FFT bin from bin 0 and one block of values
    per channel of the set.

    The engine owns an installed plot. It prepares and recalculates it on its
    worker thread, reads it there while it turns spectra into screen rows, and
    deletes a replaced plot on the message thread.
*/
class QvFilterSpectralPlot
{
public:
    explicit QvFilterSpectralPlot (bool isDummyPlot = false) noexcept;
    virtual ~QvFilterSpectralPlot();

    /** Refills the curve values (worker thread). The base does nothing. */
    virtual void recalculatePlotGraph (std::vector<MemoryBlock>& magnitudes, std::vector<MemoryBlock>& frequencies);

    /** Sizes the blocks and fills the frequencies for a rate in Hz and an FFT
        size; returns the number of points per channel. The base returns 0. */
    virtual int ploterInit (double sampleRate, int fftSize, std::vector<MemoryBlock>& magnitudes,
                            std::vector<MemoryBlock>& frequencies);

    /** Resizes the block lists to numChannels, sets numPlotPoints from
        ploterInit and asks the engine for a recalculation. */
    virtual void prepareToPlot (double sampleRate, int fftSize, int numChannels);

    /** Raises the engine's recalculation flag for plotIndex; nothing while the
        plot is not attached (no engine or no index). */
    void requestPlotRecalculation();

    const bool isDummy;
    QvFftProcessor* fftProcessor = nullptr;     ///< engine to notify; not owned
    std::vector<MemoryBlock> magnitudes;        ///< per channel, float values in dB
    std::vector<MemoryBlock> frequencies;       ///< per channel, float frequency of each point
    int numPlotPoints = 0;                      ///< points each block holds
    int plotIndex = -1;                         ///< buffer set served, -1 for none

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFilterSpectralPlot)
};

//==============================================================================
/** The plot of a set that has no correction: 0 points, so the spectrum is
    drawn as it is. */
class QvDummyFilterSpectralPlot : public QvFilterSpectralPlot
{
public:
    QvDummyFilterSpectralPlot() noexcept;

    /** Empties every block; raises no flag. */
    void prepareToPlot (double sampleRate, int fftSize, int numChannels) override;
};

} // namespace juce
