namespace juce
{

/**
    A host-visible parameter bound to one automatable id of the registry.

    It is the only place where a physical value meets the host's normalised
    0..1: host writes (any thread, the audio thread included) are stored
    atomically and reach the registry on the message thread through the
    registry's hand-off (which the registry enrols it in once the processor is
    built), so a write never locks, allocates or posts a message;
    registry changes made by anybody else are snapped, normalised and reported
    to the host, and registry gestures become host edit gestures, except while
    the registry keeps the host out of a state the host loaded itself: the
    parameter took that state's value when the host loaded it, and takes what
    the registry holds once the state is in.
*/
class QvDawParameter : public AudioProcessorParameter,
                       public QvMessageThreadHandOff::Client,
                       public QvParamsManager::AutomatableParamListener
{
public:
    /** defaultValue is physical; it is snapped to the range before it is normalised. */
    QvDawParameter (QvParamsManager& owner, int id, const String& name,
                    NormalisableRange<double> range, float defaultValue, int versionHint);
    ~QvDawParameter() override;

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    String getName (int maximumStringLength) const override;
    String getLabel() const override;
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;
    bool isMetaParameter() const override;
    Category getCategory() const override;

    //==============================================================================
    /** The automatable id, also the host index. */
    int getId() const noexcept                                  { return id; }

    /** The range between physical and normalised values. */
    const NormalisableRange<double>& getRange() const noexcept  { return range; }

    /** Marks the parameter as given to the framework; the meta flag is fixed from then on. */
    void setHandedToHost() noexcept                             { handedToHost = true; }

    /** Sets the meta flag; ignored once the parameter has been handed to the host. */
    void setMeta (bool shouldBeMeta) noexcept;

    /** The physical value a host's normalised value stands for, as the registry
        receives it: snapped to the range, so a continuous value lands on the
        finest step the plug-in holds and a position-table range gives a table
        position. */
    virtual double toPhysical (float normalisedValue) const;

    /** Any thread: makes the parameter read a physical value that a loaded state
        is about to give the registry, without telling the host or the registry.
        Hosts read the parameters back as soon as their state call returns.
        A host write that comes after this is newer than the state: applying the
        state keeps it, and the registry takes it once the state is in. */
    void storeLoadedValue (float physicalValue) noexcept;

    /** Message thread, once a state the host loaded has been applied: makes the
        parameter read a physical value the registry holds, without telling the
        host or the registry. A parameter the host wrote after the last load
        keeps the host's value, which the registry takes next. */
    void storeAppliedValue (float physicalValue) noexcept;

    //==============================================================================
    void paramValueChanged (int id, float value) override;
    void paramGestureChanged (int id, bool starting) override;

protected:
    QvParamsManager& owner;
    const int32 id;
    const NormalisableRange<double> range;

private:
    void deliverPending() override;

    std::atomic<float> value;
    std::atomic<bool> hostWroteSinceLoad { false };
    const float defaultValue;
    bool handedToHost = false;
    const String name;
    const String label;
    const Category category = genericParameter;
    bool meta = false;
    bool hostGestureOpen = false;   // message thread
    const int32 decimalPlaces = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvDawParameter)
};

} // namespace juce
