namespace juce
{

/**
    Mirrors one automatable parameter to the unit (see HwParameter).

    A front-panel change reaches the registry on the message thread inside a
    host gesture: the first change opens it and it closes 300 ms later; each
    further change moves the end to three times the spacing of the last two
    changes after it, kept within 100 to 1000 ms. Timer 0 ends the gesture,
    timer 1 is the 1000 ms confirmation timer.
*/
class HidAutomatableParameter : public HwParameter,
                                public QvParamsManager::AutomatableParamListener,
                                public AsyncUpdater,
                                public MultiTimer
{
public:
    enum TimerId { gestureTimer = 0, confirmationTimer = 1 };

    /** The owner registers the object as a listener of id and then calls paramInit. */
    HidAutomatableParameter (QvParamsManager& registry, int id, ToPhysical toPhysical, ToUnit toUnit, FrameWriter writer);

    /** Stops both timers, drops a pending hand-over and ends an open gesture. */
    ~HidAutomatableParameter() override;

    /** The registry's value at start: it goes into the first frame after a connection. */
    void paramInit (float value);

    /** Message thread: a value from anywhere but this object; an unchanged value is ignored. */
    void paramValueChanged (int id, float value) override;

    /** The physical value last seen from or given to the registry. */
    float getValue() const noexcept      { return lastValue; }

    bool isGestureOpen() const noexcept  { return gestureOpen; }

    /** Message thread: a front-panel change goes to the registry within a gesture. */
    void handleAsyncUpdate() override;

    void timerCallback (int timerId) override;

private:
    void startConfirmationTimer() override   { startTimer (confirmationTimer, 1000); }
    void stopConfirmationTimer() override    { stopTimer (confirmationTimer); }
    void hardwareValueReceived() override    { triggerAsyncUpdate(); }
    void endGesture();

    float lastValue = -1.0f;
    bool gestureOpen = false;
    int64 previousChangeTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidAutomatableParameter)
};

} // namespace juce
