#pragma once

#include <qv_hid/qv_hid.h>

class HRNqHidBridge;

/**
    The one unit manager of the process, shared by every plug-in instance.

    It keeps one connection per unit present, with the listener that has
    claimed it; learns each unit's serial number by opening the units one at a
    time and reading their first frame (the probe); lets an instance claim a
    free unit for its bridge and give it back; and tells its observers on the
    message thread whenever the list, a serial number or a claim changes.

    A unit that cannot be opened (no permission, or it is not a unit that
    speaks the 64-byte reports) is listed as busy with the reason, keeps its
    probe or claim and is tried again after growing pauses; meanwhile the other
    units are probed and claimed as usual.

    The first plug-in instance creates it through acquire() and the last one
    deletes it through release(), which stops the thread "HRNHidThread" and
    closes every unit. Hosts make and delete instances on threads of their
    own, several at once: the count of instances changes only under a lock.
*/
class HRNqHidManager : private juce::HidManager,
                       public juce::HidDevice::Listener,
                       public juce::AsyncUpdater
{
public:
    /** One unit present. */
    struct HardwareConnection
    {
        juce::HidDevice* device = nullptr;                 ///< not owned
        juce::HidDevice::Listener* claimedBy = nullptr;    ///< a bridge, this manager while probing, or none
        bool stale = false;                                ///< used by the list synchronisation only
    };

    /** The copy of a connection handed to observers. */
    struct ConnectionStatus
    {
        /** The meaning of a device status for the device selector. */
        enum State { busy = 0, open = 1, free = 2 };

        juce::int64 serialNumber = -1;                     ///< -1 while unknown
        int state = busy;
        juce::HidDevice::Listener* claimedBy = nullptr;
        int problem = juce::HidDevice::noProblem;          ///< why it could not be opened when last tried
    };

    /** Told on the message thread when the list, a serial number or a claim changes. */
    class ConnectionListListener
    {
    public:
        virtual ~ConnectionListListener() = default;
        virtual void connectionListChanged() = 0;
    };

    HRNqHidManager();
    ~HRNqHidManager() override;

    //==============================================================================
    /** Message thread: one status per connection, in list order. A unit already
        unplugged stays listed as busy until the list drops it. */
    std::unique_ptr<juce::OwnedArray<ConnectionStatus>> getConnectionList() const;

    /** Message thread: claims the connection at index for claimant when its unit is
        closed, free and still plugged in; false (and nothing changed) otherwise. The
        HID thread then opens the unit and tells the claimant. */
    bool claimConnection (int index, juce::HidDevice::Listener* claimant);

    /** Message thread: gives the bridge's unit back. An open unit is closed, an open
        still requested is withdrawn; the bridge is told and is never called again by
        the HID thread once this returns. A bridge that holds nothing is left alone. */
    void disconnect (HRNqHidBridge* bridge);

    /** Appends an observer (no duplicate test, no immediate call). */
    void addConnectionListListener (ConnectionListListener* listener);

    /** Removes every occurrence of an observer. */
    void removeConnectionListListener (ConnectionListListener* listener);

    /** Message thread: how many units have arrived or left so far, as the list saw them. */
    int getNumArrivalsAndRemovals() const noexcept   { return arrivalsAndRemovals; }

    /** Starts the probe of the first free unit whose serial number is unknown,
        unless a probe of a unit that opens is running already. */
    void checkSerialNumbers();

    //==============================================================================
    /** Any thread: the manager for one more plug-in instance, made by the first. */
    static HRNqHidManager* acquire();

    /** Any thread: gives back what acquire() gave (null does nothing); the last
        instance deletes the manager. */
    static void release (HRNqHidManager* manager);

    /** The number of plug-in instances using the manager. */
    int getInstanceCount() const;

    /** True while the HID thread runs. */
    bool isThreadRunning() const noexcept { return juce::HidManager::isThreadRunning(); }

    /** The USB ids units are matched by (build settings). */
    static const juce::uint16 unitVendorId;
    static const juce::uint16 unitProductId;

    /** Holds the one manager of the process; its lock guards creation and deletion. */
    static juce::SingletonHolder<HRNqHidManager, juce::CriticalSection, false> singletonHolder;

    //==============================================================================
    /** The probe: the first frame of a unit gives its serial number. HID thread. */
    void hidDeviceReceiveCallback (char* report, int length, char*& outBuffer, int& outSize) override;

    /** The probe's unit closed or went away before its first frame. HID thread. */
    void hidConnectionCallback (bool connected) override;

    void handleAsyncUpdate() override;

private:
    void deviceOpenFailed (juce::HidDevice&) override;
    void synchroniseConnections();
    HardwareConnection* findProbeOf (const juce::HidDevice* device) const;
    void endProbe (HardwareConnection& connection);

    static juce::CriticalSection& getInstanceCountLock();

    juce::OwnedArray<HardwareConnection> connections;
    juce::Array<ConnectionListListener*> connectionListListeners;
    int arrivalsAndRemovals = 0;
    int instanceCount = 0;   ///< guarded by getInstanceCountLock()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqHidManager)
};
