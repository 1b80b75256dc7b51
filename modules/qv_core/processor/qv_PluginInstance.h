namespace juce
{

/**
    Base of every processor of this kind: it owns the parameter registry, hands
    the registry's host parameters to the framework in id order (so the host
    index of a parameter is its id) and fixes what the host sees of the plug-in.

    A derived processor ends its constructor with the registry's
    finishConstruction(), which opens the registry to host writes.
*/
class QvPluginInstance : public AudioProcessor
{
public:
    /** Takes the registry, whose automatable records already hold their host parameters. */
    QvPluginInstance (std::unique_ptr<QvParamsManager> registry, const BusesProperties& buses);
    ~QvPluginInstance() override;

    //==============================================================================
    const String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (AudioBuffer<float>&, MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const String getProgramName (int index) override;
    void changeProgramName (int index, const String& newName) override;
    void getStateInformation (MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    using AudioProcessor::processBlock;

protected:
    std::unique_ptr<QvParamsManager> ownedParamsManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvPluginInstance)
};

} // namespace juce
