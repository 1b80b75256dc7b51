/*
 * Carries one parameter both ways between the registry and the unit. Registry changes are
 * converted and queued for the next output frame. Unit changes arrive through the async update,
 * which opens or extends a host gesture before it passes the value on. The gesture timer or the
 * destructor closes that gesture.
 */
namespace juce
{

HidAutomatableParameter::HidAutomatableParameter (QvParamsManager& params, int paramId,
                                                  ToPhysical physical, ToUnit unit, FrameWriter writer)
    : HwParameter (params, paramId, std::move (physical), std::move (unit), std::move (writer))
{
}

HidAutomatableParameter::~HidAutomatableParameter()
{
    stopTimer (gestureTimer);
    stopTimer (confirmationTimer);
    cancelPendingUpdate();

    // A host left with an open gesture would treat the parameter as still held.
    endGesture();
}

void HidAutomatableParameter::paramInit (float value)
{
    // The last value stays at -1, so the first change from the registry is always taken.
    setValueToSend (toUnit (value));
}

void HidAutomatableParameter::paramValueChanged (int, float value)
{
    if (value == lastValue)
        return;

    lastValue = value;
    setValueToSend (toUnit (value));
}

void HidAutomatableParameter::handleAsyncUpdate()
{
    stopTimer (gestureTimer);

    const auto now = HidClock::now();
    int interval = 300;

    if (gestureOpen)
    {
        const auto spacing = (int64) (int32) (now - previousChangeTime);
        // Changes 50 ms apart keep the gesture open for another 150 ms; 20 ms apart gives 60,
        // raised to 100.
        interval = (int) jlimit<int64> (100, 1000, 3 * spacing);
    }
    else
    {
        gestureOpen = true;
        registry.beginParamGesture (this, id);
    }

    previousChangeTime = now;
    startTimer (gestureTimer, interval);

    // Stored before the registry call, so paramValueChanged ignores the same value if it comes
    // back.
    lastValue = toPhysical (getReceivedValue());
    registry.setParamValue (this, id, lastValue);
}

void HidAutomatableParameter::timerCallback (int timerId)
{
    if (timerId == gestureTimer)
    {
        // JUCE timers repeat, so this one is stopped to fire once per change.
        stopTimer (gestureTimer);
        endGesture();
    }
    else if (timerId == confirmationTimer)
    {
        confirmationTimerExpired();
    }
}

void HidAutomatableParameter::endGesture()
{
    if (! gestureOpen)
        return;

    gestureOpen = false;
    registry.endParamGesture (this, id);
}

} // namespace juce
