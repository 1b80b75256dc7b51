namespace juce
{

/**
    Turns the newest FFT-size block of a buffer set into one curve of screen
    rows: window, magnitude spectrum, decibels, the set's correction curve, the
    chart's level mapping and the loudest channel per bin.

    The engine's routing function calls setRows for every active set on its
    worker thread. Everything works in place in the frame's workspace of
    2 x FFT size samples per channel and allocates nothing.
*/
struct QvFftSpectrumRouting
{
    /** The chart's level mapping, copied from the frame consumer once per frame. */
    struct LevelMapping
    {
        float chartY = 0.0f;        ///< top of the chart area, pixels
        float chartHeight = 0.0f;   ///< height of the chart area, pixels
        float floorY = 0.0f;        ///< lowest row a level may take, pixels
        float bottomDb = -90.0f;    ///< level on the bottom edge, dB
        float topDb = 0.0f;         ///< level on the top edge, dB

        bool operator== (const LevelMapping& other) const noexcept
        {
            return chartY == other.chartY && chartHeight == other.chartHeight && floorY == other.floorY
                && bottomDb == other.bottomDb && topDb == other.topDb;
        }

        bool operator!= (const LevelMapping& other) const noexcept  { return ! operator== (other); }
    };

    /** Moves num rows computed with the mapping `from` to the rows of the same
        levels under `to`, so that a curve keeps its levels when the chart's
        range changes. A row on from's floor (a level below its range) goes to
        to's floor; no row goes below to's floor. */
    static void remapRows (float* rows, int num, const LevelMapping& from, const LevelMapping& to) noexcept;

    /** One channel: workspace receives, in its first fftSize / 2 values, the
        screen row of every FFT bin from bin 0.

        samples holds fftSize values in time order; scaledWindow holds the window
        normalised to sum fftSize, times 2 / fftSize, so a full-scale sine centred
        on a bin reads 0 dB. correctionDb (may be null) holds numCorrection
        values in dB added to the bins from bin 0. */
    static void channelRows (float* workspace, const float* samples, int fftSize,
                             const dsp::FFT& fft, const float* scaledWindow,
                             const float* correctionDb, int numCorrection,
                             const LevelMapping& mapping) noexcept;

    /** Every channel below numChannels of one set, then channel 0 keeps the
        loudest (smallest) row of all channels per bin. plot may be null. */
    static void setRows (AudioBuffer<float>& frameSet, const AudioBuffer<float>& fftInput, int numChannels,
                         const dsp::FFT& fft, const float* scaledWindow,
                         const QvFilterSpectralPlot* plot, const LevelMapping& mapping) noexcept;
};

} // namespace juce
