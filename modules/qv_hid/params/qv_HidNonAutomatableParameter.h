namespace juce
{

/**
    Mirrors one non-automatable value to the unit (see HwParameter); the unit
    carries only "QUANTIZE KNOBS". The value travels as a number: a change on
    the unit reaches the registry as 1.0 or 0.0, without a gesture.
*/
class HidNonAutomatableParameter : public HwParameter,
                                   public QvParamsManager::NonAutomatableParamListener,
                                   public AsyncUpdater,
                                   public Timer
{
public:
    /** Starts dirty with the registry's current value and registers itself for id. */
    HidNonAutomatableParameter (QvParamsManager& registry, int id, ToPhysical toPhysical, ToUnit toUnit, FrameWriter writer);

    /** Leaves the registry's listener list of its id. */
    ~HidNonAutomatableParameter() override;

    /** Message thread: a value of another type, or another value, is sent to the unit. */
    void nonAutomatableParamValueChanged (int id, var value) override;

    /** Message thread: a change made on the unit goes to the registry. */
    void handleAsyncUpdate() override;

    /** The 1000 ms confirmation timer. */
    void timerCallback() override        { confirmationTimerExpired(); }


private:
    void startConfirmationTimer() override   { startTimer (1000); }
    void stopConfirmationTimer() override    { stopTimer(); }
    void hardwareValueReceived() override    { triggerAsyncUpdate(); }

    var lastValue { -1.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidNonAutomatableParameter)
};

} // namespace juce
