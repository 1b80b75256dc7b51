namespace juce
{

class HidManager;

/** What the device layer keeps of one device for the platform. */
struct HidDevStruct
{
    HidPlatform::DeviceRef device = 0;
    int64 maxInputSize = -1;        ///< bytes, "MaxInputReportSize"; -1 until first opened
    int64 maxOutputSize = -1;       ///< bytes, "MaxOutputReportSize"; -1 until first opened
    HeapBlock<uint8> inputBuffer;   ///< maxInputSize bytes while open
};

/**
    One unit as the device layer sees it: its platform record, its status and
    the listeners that talk to it.

    The status moves only by atomic exchange or compare-exchange, so a request
    made on the message thread is seen by the HID thread's next walk and two
    parties can never both take a device. The listener list belongs to the
    owning HidManager's lock: change it only while holding that lock.
*/
class HidDevice
{
public:
    /** Everything that talks to a unit on the HID thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** One input report of the device, on the HID thread. outSize arrives as -1 and
            outBuffer holds at least max(maxOutputReportSize, 64) bytes; to answer, write
            the report there and set outSize to its length. */
        virtual void hidDeviceReceiveCallback (char* report, int length, char*& outBuffer, int& outSize) = 0;

        /** true after the device was opened; false before it is closed or after it was unplugged. */
        virtual void hidConnectionCallback (bool /*connected*/) {}
    };

    enum Status
    {
        closed = 0,          ///< free to be claimed or probed
        openRequested = 1,   ///< the next walk opens it
        open = 2,            ///< input reports are delivered
        closeRequested = 3   ///< the next walk closes it
    };

    /** Why the device could not be opened when it was last tried. */
    enum Problem
    {
        noProblem = 0,          ///< it opened (or was never tried)
        accessDenied,           ///< the user may not open it
        cannotOpen,             ///< the system could not open it
        unreadableReportSizes,  ///< its report descriptor gives no report sizes
        reportsTooShort         ///< its reports are shorter than the layer's users need
    };

    /** Largest report size a device may declare; anything larger is treated as unreadable. */
    static constexpr int maxReportSize = 4096;

    HidDevice (HidManager& owner, HidPlatform::DeviceRef device);

    HidManager& getOwner() const noexcept            { return owner; }
    HidDevStruct& getDevStruct() noexcept            { return devStruct; }
    HidPlatform::DeviceRef getDeviceRef() const noexcept { return devStruct.device; }

    int getStatus() const noexcept                   { return status.load(); }

    /** Moves the status from expected to desired; false (and no change) when it was not expected. */
    bool changeStatus (int expected, int desired) noexcept { return status.compare_exchange_strong (expected, desired); }

    /** True once the unit was unplugged. The entry may still be read until the next
        device-list callback, but nothing may claim, probe or open it any more. */
    bool isRemoved() const noexcept                  { return removed.load(); }

    /** Why the last open failed; noProblem once it opened. Any thread. */
    int getProblem() const noexcept                  { return problem.load(); }

    /** The unit's serial number, -1 while unknown. */
    int64 getSerialNumber() const noexcept           { return serialNumber.load(); }
    void setSerialNumber (int64 newSerial) noexcept  { serialNumber.store (newSerial); }

    //==============================================================================
    // Listener list: hold the owner's device lock.

    /** Appends the listener unless it is there already. */
    void addListener (Listener* listener);

    /** Removes every occurrence of the listener. */
    void removeListener (Listener* listener);

    bool hasListener (Listener* listener) const      { return listeners.contains (listener); }
    const Array<Listener*>& getListeners() const noexcept { return listeners; }

private:
    friend class HidManager;

    HidManager& owner;
    HidDevStruct devStruct;
    std::atomic<int> status { closed };
    std::atomic<bool> removed { false };
    std::atomic<int> problem { noProblem };
    uint32 nextOpenAttempt = 0;     ///< HID thread: no open before this millisecond count
    int openRetryDelay = 0;         ///< HID thread: ms until the next try after a failure; 0 before any
    Array<Listener*> listeners;
    std::atomic<int64> serialNumber { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidDevice)
};

} // namespace juce
