namespace juce
{

/**
    Root of the values mirrored to a unit with send-and-confirm.

    A value changed in the plug-in is stored as the value to send and marked
    dirty; the next output frame carries it and it becomes pending; the unit
    confirms it by showing it in a later input frame. Until then a timer
    re-sends it every 1000 ms, and a different value from the unit is ignored.
    A value the unit changes while nothing is pending is handed over to the
    derived class.

    Unit values are the integers of the unit's report; -1 means none. The four
    unit values and the dirty flag are atomics shared by the message thread
    and the HID thread; everything else belongs to the message thread.
*/
class HwParameter
{
public:
    /** The value's conversions: unit value to physical value, physical value to unit
        value, and the writer that stores a unit value into an output frame, leaving
        every other bit as it was. */
    using ToPhysical = std::function<float (int unitValue)>;
    using ToUnit = std::function<int (float physicalValue)>;
    using FrameWriter = std::function<void (char* frame, int unitValue)>;

    virtual ~HwParameter() = default;

    /** HID thread (or the message thread on a scratch frame): when a value waits to be
        sent, writes it into frame, makes it pending, (re)starts the confirmation timer
        and returns true; otherwise touches nothing and returns false. */
    bool shouldUpdate (char* frame);

    /** As shouldUpdate, whether or not a value waits. */
    void forcedUpdate (char* frame);

    /** HID thread, once per changed input frame, with the unit value the unit shows:
        confirms the pending value, hands a front-panel change over while nothing is
        pending, and ignores anything else. */
    void checkAndSendHidChanges (int hardwareValue);

    /** The registry id the value belongs to. */
    int getId() const noexcept                   { return id; }

    int getValueToSend() const noexcept          { return valueToSend.load(); }
    int getPendingValue() const noexcept         { return pendingValue.load(); }
    int getLastHardwareValue() const noexcept    { return lastHardwareValue.load(); }
    bool isDirty() const noexcept                { return dirty.load(); }

protected:
    HwParameter (QvParamsManager& registry, int id, ToPhysical toPhysical, ToUnit toUnit, FrameWriter writer);

    /** Message thread: a new value for the unit; it goes into the next output frame. */
    void setValueToSend (int unitValue) noexcept;

    /** Message thread, each time the confirmation timer fires. */
    void confirmationTimerExpired();

    /** The unit value handed over by checkAndSendHidChanges. */
    int getReceivedValue() const noexcept        { return receivedValue.load(); }

    QvParamsManager& registry;
    const int id;
    const ToPhysical toPhysical;
    const ToUnit toUnit;

private:
    /** Writes the value to send into frame and makes it pending. */
    void sendValue (char* frame);

    virtual void startConfirmationTimer() = 0;
    virtual void stopConfirmationTimer() = 0;

    /** HID thread: a front-panel change waits in the received value. */
    virtual void hardwareValueReceived() = 0;

    std::atomic<int> lastHardwareValue { -1 };
    std::atomic<int> receivedValue { -1 };
    std::atomic<int> valueToSend { -1 };
    std::atomic<int> pendingValue { -1 };
    std::atomic<bool> dirty { false };
    const FrameWriter writeFrame;

    JUCE_DECLARE_NON_COPYABLE (HwParameter)
};

} // namespace juce
