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

    engine.detachFftPathBuilder (*this);
}

} // namespace juce
