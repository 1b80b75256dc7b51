namespace juce
{

class HidManager;

/** Which devices the layer reports, and the platform service it runs them on. */
struct HidMatchSettings
{
    HidMatchSettings (HidManager& owner, uint16 vendorId, uint16 productId);
    ~HidMatchSettings();

    HidManager& owner;
    uint16 vendorId;
    uint16 productId;
    std::unique_ptr<HidPlatform> platform;   ///< made by run() on the HID thread; none before and after

    /** Shortest input and output reports (bytes) the layer's users can work with;
        a device with shorter ones is not opened. Set before the thread starts. */
    int minReportSize = 1;
};

/**
    Finds the units on USB, opens and closes them on request and carries their
    reports, all on one thread of its own (the HID thread).

    A derived class names the thread, sets deviceListChangedCallback, creates
    matchSettings and starts the thread. It then decides which device opens or
    closes by changing the devices' statuses and listener lists (holding
    getDeviceLock() for the lists); each walk of the HID thread, every 11 to
    about 21 ms while a unit is attached, carries the requests out. With no
    unit attached the thread only looks for arrivals, every idleWaitMs.

    A device that cannot be opened (the user may not open it, the system fails
    to, or its reports are unusable) keeps its open request, says why through
    HidDevice::getProblem() and is tried again after a pause that doubles from
    firstOpenRetryMs up to maxOpenRetryMs, so it costs the thread next to
    nothing and the derived class can go on with other devices meanwhile. A
    device whose last opening the platform is still closing (a write the system
    holds up) is no failure: its request stands, with no problem, and each walk
    asks again without waiting.

    The device list and every listener list are guarded by one lock. The HID
    thread holds it while it calls listeners, so a listener taken off a list on
    the message thread is never called again once the removal returns. A device
    that is unplugged leaves the list at once but lives on until the next
    device-list callback has run, so the derived class may keep pointers to it
    until then.
*/
class HidManager : public Thread,
                   public Timer
{
public:
    explicit HidManager (const String& name);

    /** Stops the HID thread (waiting until it has really ended), then drops every device. */
    ~HidManager() override;

    /** The HID thread: opens the platform service and runs it in slices until asked to stop. */
    void run() override;

    /** Message thread, 100 ms after the last arrival or removal: calls deviceListChangedCallback. */
    void timerCallback() override;

    /** Called on the message thread, with the device lock held, 100 ms after the last change of the device list. */
    std::function<void()> deviceListChangedCallback;

    /** The devices to match; set before the thread starts. */
    std::unique_ptr<HidMatchSettings> matchSettings;

    /** Length of one run-loop slice, and the least time between two walks of the device list (ms). */
    static constexpr int sliceMs = 10;
    static constexpr juce::uint32 walkIntervalMs = 11;

    /** Time between two looks for arrivals while no unit is attached (ms). */
    static constexpr int idleWaitMs = 500;

    /** Delay of the device-list callback after the last arrival or removal (ms). */
    static constexpr int deviceListDelayMs = 100;

    /** Pauses before a device that failed to open is tried again (ms). */
    static constexpr int firstOpenRetryMs = 100;
    static constexpr int maxOpenRetryMs = 2000;

protected:
    /** Guards the device list and every device's listener list. */
    CriticalSection& getDeviceLock() const noexcept          { return deviceLock; }

    /** The attached devices in order of arrival: on the HID thread, or with the device lock held. */
    const OwnedArray<HidDevice>& getDevices() const noexcept { return devices; }

    /** On the HID thread, while a listener is being called: the device it is called for. */
    HidDevice* getDeliveringDevice() const noexcept          { return deliveringDevice; }

    /** Asks the HID thread to stop and waits until it has. The thread ends after the
        step under way: a slice lasts at most 10 ms, and closing the devices waits for
        no write (a unit's writer that the kernel holds up finishes on its own). */
    void stopHidThread();

    /** HID thread, with the device lock held: the device's open request failed
        (getProblem() says why); the request stands and is tried again later. */
    virtual void deviceOpenFailed (HidDevice&) {}

private:
    friend class HidIOAccessor;

    void deviceArrived (HidPlatform::DeviceRef device);
    void deviceRemoved (HidPlatform::DeviceRef device);
    void deliverInputReport (HidDevice& device, HidPlatform::ReportType type, uint8* report, long length);

    void walkDevices();
    void openRequestedDevice (HidDevice& device);
    void openFailed (HidDevice& device, HidDevice::Problem problem);
    void closeRequestedDevice (HidDevice& device);
    void removeDevice (HidDevice& device);
    void closeAllDevices();

    template <typename Call>
    void callListeners (HidDevice& device, Call&& call);
    void tellListeners (HidDevice& device, bool connected);

    mutable CriticalSection deviceLock;
    OwnedArray<HidDevice> devices;
    OwnedArray<HidDevice> removedDevices;
    HidDevice* deliveringDevice = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidManager)
};

} // namespace juce
