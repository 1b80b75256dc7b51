namespace juce
{

class QvPluginInstance;

/**
    The one store of a plug-in instance's state: automatable parameters (the
    ones the host sees, index = id = host index) and non-automatable values.

    Every operation belongs to the message thread (or to a thread that holds the
    message manager's lock) and takes no lock; values made on other threads
    arrive through the host parameters, which hand them over through the
    registry's QvMessageThreadHandOff, or through
    ThreadBarierNonAutomatableParameter. While its owner is being built, the
    building thread may use the registry too: nobody else knows it yet.
    Listeners are told about every change of the ids they registered for, never
    about a change they made themselves. Every operation ignores an id outside
    its table.
*/
class QvParamsManager
{
public:
    //==============================================================================
    /** Listener of automatable parameters. Override the two (int, ...) hooks;
        the source-taking overloads filter out the listener's own changes. */
    class AutomatableParamListener
    {
    public:
        virtual ~AutomatableParamListener() = default;

        /** Called by the registry; forwards to paramValueChanged (id, value) unless source is this. */
        virtual void paramValueChanged (AutomatableParamListener* source, int id, float value)
        {
            if (source != this)
                paramValueChanged (id, value);
        }

        /** The value of id changed; value is in physical units. */
        virtual void paramValueChanged (int /*id*/, float /*value*/) {}

        /** Called by the registry; forwards to paramGestureChanged (id, starting) unless source is this. */
        virtual void paramGestureChanged (AutomatableParamListener* source, int id, bool starting)
        {
            if (source != this)
                paramGestureChanged (id, starting);
        }

        /** An edit gesture on id started (true) or ended (false). */
        virtual void paramGestureChanged (int /*id*/, bool /*starting*/) {}
    };

    /** Listener of non-automatable values. */
    class NonAutomatableParamListener
    {
    public:
        virtual ~NonAutomatableParamListener() = default;

        /** The value of id changed; the listener gets its own copy. */
        virtual void nonAutomatableParamValueChanged (int id, juce::var value) = 0;
    };

    /** Third argument of the registrations: 0 delivers the current value at once,
        anything else registers silently. */
    using ListenerInitState = int;
    static constexpr ListenerInitState notifyOnRegistration = 0;
    static constexpr ListenerInitState registerSilently = 1;

    /** One record per automatable id. */
    struct AutomatableParameter
    {
        AudioProcessorParameter* hostParameter = nullptr;   ///< owned by the processor's parameter tree
        Array<AutomatableParamListener*> listeners;
        QvParamsManager* owner = nullptr;
        int32 id = 0;
        float value = 0.0f;                                 ///< physical units
        int32 gestureCount = 0;                             ///< open gestures, never below zero
    };

    /** One record per non-automatable id. */
    struct NonAutomatableParamData
    {
        var value;
        Array<NonAutomatableParamListener*> listeners;
    };

    //==============================================================================
    explicit QvParamsManager (QvPluginInstance& ownerInstance);
    virtual ~QvParamsManager();

    /** Stores value (physical units) and notifies every listener of id; no equality test. */
    virtual void setParamValue (AutomatableParamListener* source, int id, float value);

    /** Opens a gesture; listeners hear it only when the first one opens. */
    virtual void beginParamGesture (AutomatableParamListener* source, int id);

    /** Closes a gesture; listeners hear it only when the last one closes. An end
        without a matching begin is ignored rather than unbalancing the count. */
    virtual void endParamGesture (AutomatableParamListener* source, int id);

    /** Stores a copy of value and notifies every listener of id except source; no equality test. */
    virtual void setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value);

    /** Appends the record of the next automatable id for a host parameter; null is ignored.
        A parameter that is also a listener becomes the record's first listener. */
    void addHostParameter (AudioProcessorParameter* parameter);

    /** Appends the record of the next non-automatable id with its initial value. */
    void addNonAutomatableParam (const var& initialValue);

    void addParamListener (AutomatableParamListener* listener, int id, ListenerInitState initState);
    void addNonAutomatableParamListener (NonAutomatableParamListener* listener, int id, ListenerInitState initState);
    void removeParamListener (AutomatableParamListener* listener, int id);
    void removeNonAutomatableParamListener (NonAutomatableParamListener* listener, int id);

    /** Current physical value of an automatable id; 0 outside the table. */
    float getParamValue (int id) const noexcept;

    /** Current value of a non-automatable id; the integer -1 outside the table. */
    var getNonAutomatableParamValue (int id) const;

    /** The host parameter of an automatable id, or null. */
    AudioProcessorParameter* getHostParameter (int id) const noexcept;

    /** Number of open gestures on id (0 outside the table). */
    int getGestureCount (int id) const noexcept;

    //==============================================================================
    /** While one lives (message thread), changes reach neither the host nor the
        host parameters: no edits, no gestures and no stored values. For a state
        the host itself loaded, whose values the host parameters took when it was
        loaded (the host reads them back as its call returns, and a later load may
        already have given them newer ones); the owner brings them up to date once
        the state is in. A parameter the host wrote after the load keeps the
        host's value (QvDawParameter). */
    class ScopedHostSilence
    {
    public:
        explicit ScopedHostSilence (QvParamsManager& r) noexcept : registry (r)  { ++registry.hostSilence; }
        ~ScopedHostSilence() noexcept                                           { --registry.hostSilence; }

    private:
        QvParamsManager& registry;
        JUCE_DECLARE_NON_COPYABLE (ScopedHostSilence)
    };

    /** True while a ScopedHostSilence lives. */
    bool isHostNotificationSuspended() const noexcept   { return hostSilence > 0; }

    //==============================================================================
    /** The process-wide hand-off that brings values made on other threads to the
        message thread. */
    QvMessageThreadHandOff& getHandOff() noexcept       { return *handOff; }

    /** The owner's last construction step: the host parameters join the
        hand-off, so host writes reach the registry from now on, and every
        registry call is held to the message-thread rule. */
    void finishConstruction();

    /** Registry calls made after construction on a thread other than the message
        thread (a broken contract; each also raises a debug assertion). */
    int getNumCallsOffMessageThread() const noexcept    { return callsOffMessageThread.load(); }

    int getNumParams() const noexcept                   { return params.size(); }
    int getNumNonAutomatableParams() const noexcept     { return nonAutomatableParams.size(); }

    QvPluginInstance& getOwnerInstance() const noexcept { return owner; }

    /** True on a thread that may use a registry now: the message thread, a thread
        holding the message manager's lock, or any thread while no message
        manager exists. */
    static bool isRegistryThread() noexcept;

protected:
    /** Checks the thread of a registry call: message thread, or the building
        thread before finishConstruction(). A call that breaks the rule is counted. */
    void checkThread() const noexcept;

    QvPluginInstance& owner;
    OwnedArray<AutomatableParameter> params;
    OwnedArray<NonAutomatableParamData> nonAutomatableParams;

private:
    SharedResourcePointer<QvMessageThreadHandOff> handOff;
    std::atomic<bool> constructionFinished { false };
    int hostSilence = 0;
    mutable std::atomic<int> callsOffMessageThread { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvParamsManager)
};

} // namespace juce
