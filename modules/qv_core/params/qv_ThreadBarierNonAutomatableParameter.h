namespace juce
{

/**
    Hands one non-automatable value from any thread to the registry.

    Any thread may call setValue; the newest value is delivered on the message
    thread, and only when it differs from what the registry holds, so a burst of
    writes between two turns of the message loop ends in one delivery.
*/
class ThreadBarierNonAutomatableParameter : private AsyncUpdater
{
public:
    ThreadBarierNonAutomatableParameter (QvParamsManager& registry, int nonAutomatableId);
    ~ThreadBarierNonAutomatableParameter() override;

    /** Stores a copy of value and schedules its delivery; any thread, never blocks for long. */
    void setValue (const var& newValue);

    /** The non-automatable id this object delivers to. */
    int getId() const noexcept { return id; }

private:
    void handleAsyncUpdate() override;

    QvParamsManager* owner;
    int32 id;
    std::atomic<bool> lock { false };
    var value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadBarierNonAutomatableParameter)
};

} // namespace juce
