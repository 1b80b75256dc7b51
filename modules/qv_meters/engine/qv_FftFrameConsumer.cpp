/*
 * Ties a frame consumer to its engine from construction to destruction, and gathers the atomic
 * mapping fields into one plain value that a whole frame can use.
 */
namespace juce
{

QvFftFrameConsumer::QvFftFrameConsumer (QvFftProcessor& engineToDrawFor) noexcept
    : engine (engineToDrawFor)
{
}

QvFftFrameConsumer::~QvFftFrameConsumer()
{
    // With the window gone, no set keeps a correction curve.
    for (int slot = 0; slot < engine.getNumPlotSlots(); ++slot)
        engine.installFilterPlot (slot, std::make_unique<QvDummyFilterSpectralPlot>());

    // Stops the worker while the mapping fields it reads still exist; the engine ignores the call
    // when this object is not the one attached.
    engine.detachFftPathBuilder (*this);
}

QvFftSpectrumRouting::LevelMapping QvFftFrameConsumer::getLevelMapping() const noexcept
{
    QvFftSpectrumRouting::LevelMapping mapping;
    mapping.chartY      = chartY.load (std::memory_order_relaxed);
    mapping.chartHeight = chartHeight.load (std::memory_order_relaxed);
    mapping.floorY      = floorY.load (std::memory_order_relaxed);
    mapping.bottomDb    = bottomDb.load (std::memory_order_relaxed);
    mapping.topDb       = topDb.load (std::memory_order_relaxed);
    return mapping;
}

} // namespace juce
