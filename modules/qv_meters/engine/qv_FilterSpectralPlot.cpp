/*
 * Supplies the neutral behaviour of a correction curve: the base sizes its block lists, lets
 * ploterInit set the point count and then asks for the values, while the dummy keeps its blocks
 * empty.
 */
namespace juce
{

QvFilterSpectralPlot::QvFilterSpectralPlot (bool isDummyPlot) noexcept
    : isDummy (isDummyPlot)
{
}

QvFilterSpectralPlot::~QvFilterSpectralPlot() = default;

void QvFilterSpectralPlot::recalculatePlotGraph (std::vector<MemoryBlock>&, std::vector<MemoryBlock>&)
{
}

int QvFilterSpectralPlot::ploterInit (double, int, std::vector<MemoryBlock>&, std::vector<MemoryBlock>&)
{
    return 0;
}

void QvFilterSpectralPlot::prepareToPlot (double sampleRate, int fftSize, int numChannels)
{
    // A negative channel count becomes 0, since the cast would otherwise give a huge size.
    const auto count = (size_t) jmax (0, numChannels);
    magnitudes.resize (count);
    frequencies.resize (count);
    // The lists are resized first because ploterInit receives them by reference and may fill one
    // block per channel.
    numPlotPoints = ploterInit (sampleRate, fftSize, magnitudes, frequencies);
    requestPlotRecalculation();
}

void QvFilterSpectralPlot::requestPlotRecalculation()
{
    if (fftProcessor != nullptr && plotIndex >= 0)
        fftProcessor->requestPlotRecalculation (plotIndex);
}

//==============================================================================
QvDummyFilterSpectralPlot::QvDummyFilterSpectralPlot() noexcept
    : QvFilterSpectralPlot (true)
{
}

void QvDummyFilterSpectralPlot::prepareToPlot (double, int, int numChannels)
{
    numPlotPoints = 0;
    const auto count = (size_t) jmax (0, numChannels);
    magnitudes.resize (count);
    frequencies.resize (count);

    // resize keeps blocks that already exist, so old contents must be dropped explicitly.
    for (auto* blocks : { &magnitudes, &frequencies })
        for (auto& block : *blocks)
            block.reset();
}

} // namespace juce
