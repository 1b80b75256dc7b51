#include "hid/HRNqHidManager.h"
#include "hid/HRNqHidBridge.h"
#include "hid/HRNqHidFrame.h"

juce::SingletonHolder<HRNqHidManager, juce::CriticalSection, false> HRNqHidManager::singletonHolder;

const juce::uint16 HRNqHidManager::unitVendorId = QV_HID_VENDOR_ID;
const juce::uint16 HRNqHidManager::unitProductId = QV_HID_PRODUCT_ID;

namespace
{
    int stateOf (const juce::HidDevice& device) noexcept
    {
        using State = HRNqHidManager::ConnectionStatus::State;

        // An unplugged unit stays listed until the list catches up, as one nobody can take.
        if (device.isRemoved())
            return State::busy;

        switch (device.getStatus())
        {
            case juce::HidDevice::closed:   return State::free;
            case juce::HidDevice::open:     return State::open;
            default:                        return State::busy;
        }
    }
}

//==============================================================================
HRNqHidManager::HRNqHidManager()
    : juce::HidManager ("HRNHidThread")
{
    deviceListChangedCallback = [this] { synchroniseConnections(); };
    matchSettings = std::make_unique<juce::HidMatchSettings> (static_cast<juce::HidManager&> (*this), unitVendorId, unitProductId);
    matchSettings->minReportSize = HRNqHidFrame::size;
    startThread (juce::Thread::Priority::normal);
}

HRNqHidManager::~HRNqHidManager()
{
    // The thread's exit closes every unit and tells every listener, the probe
    // included; only then may the connections go.
    stopHidThread();
    stopTimer();
    singletonHolder.clear (this);

    {
        const juce::ScopedLock sl (getDeviceLock());
        connectionListListeners.clear();
        connections.clear();
    }

    cancelPendingUpdate();
}

//==============================================================================
juce::CriticalSection& HRNqHidManager::getInstanceCountLock()
{
    static juce::CriticalSection lock;
    return lock;
}

HRNqHidManager* HRNqHidManager::acquire()
{
    // Taken together with the count, so a manager the last instance is deleting
    // on another thread is never handed out.
    const juce::ScopedLock sl (getInstanceCountLock());
    auto* manager = singletonHolder.get();

    if (manager != nullptr)
        ++manager->instanceCount;

    return manager;
}

void HRNqHidManager::release (HRNqHidManager* manager)
{
    const juce::ScopedLock sl (getInstanceCountLock());

    if (manager != nullptr && --manager->instanceCount == 0)
        singletonHolder.deleteInstance();
}

int HRNqHidManager::getInstanceCount() const
{
    const juce::ScopedLock sl (getInstanceCountLock());
    return instanceCount;
}

//==============================================================================
std::unique_ptr<juce::OwnedArray<HRNqHidManager::ConnectionStatus>> HRNqHidManager::getConnectionList() const
{
    auto list = std::make_unique<juce::OwnedArray<ConnectionStatus>>();
    const juce::ScopedLock sl (getDeviceLock());

    for (auto* c : connections)
        list->add (new ConnectionStatus { c->device->getSerialNumber(), stateOf (*c->device), c->claimedBy, c->device->getProblem() });

    return list;
}

bool HRNqHidManager::claimConnection (int index, juce::HidDevice::Listener* claimant)
{
    const juce::ScopedLock sl (getDeviceLock());
    auto* c = connections[index];

    if (c == nullptr || claimant == nullptr || c->claimedBy != nullptr || c->device->isRemoved())
        return false;

    // Only from closed: the probe or another instance may have taken it since the caller looked.
    if (! c->device->changeStatus (juce::HidDevice::closed, juce::HidDevice::openRequested))
        return false;

    c->device->addListener (claimant);
    c->claimedBy = claimant;
    triggerAsyncUpdate();
    return true;
}

void HRNqHidManager::disconnect (HRNqHidBridge* bridge)
{
    if (bridge == nullptr)
        return;

    const juce::ScopedLock sl (getDeviceLock());

    for (auto* c : connections)
    {
        if (c->claimedBy != bridge)
            continue;

        // An open unit is closed; an open still requested is withdrawn, so the unit
        // is not opened later for nobody and stays claimable.
        if (! c->device->changeStatus (juce::HidDevice::open, juce::HidDevice::closeRequested))
            c->device->changeStatus (juce::HidDevice::openRequested, juce::HidDevice::closed);

        bridge->hidConnectionCallback (false);
        c->device->removeListener (bridge);
        c->claimedBy = nullptr;
        triggerAsyncUpdate();
        return;
    }
}

void HRNqHidManager::addConnectionListListener (ConnectionListListener* listener)
{
    if (listener != nullptr)
        connectionListListeners.add (listener);
}

void HRNqHidManager::removeConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.removeAllInstancesOf (listener);
}

void HRNqHidManager::handleAsyncUpdate()
{
    // An observer may leave the list from inside its call.
    const auto observers = connectionListListeners;

    for (auto* listener : observers)
        if (connectionListListeners.contains (listener))
            listener->connectionListChanged();
}

//==============================================================================
void HRNqHidManager::synchroniseConnections()
{
    const juce::ScopedLock sl (getDeviceLock());

    for (auto* c : connections)
        c->stale = true;

    bool arrived = false;

    for (auto* device : getDevices())
    {
        bool listed = false;

        for (auto* c : connections)
        {
            if (c->device == device)
            {
                c->stale = false;
                listed = true;
            }
        }

        if (! listed)
        {
            connections.add (new HardwareConnection { device, nullptr, false });
            ++arrivalsAndRemovals;
            arrived = true;
            triggerAsyncUpdate();
        }
    }

    // A removed unit's claimant was told at the removal.
    for (int i = connections.size(); --i >= 0;)
    {
        if (connections.getUnchecked (i)->stale)
        {
            connections.remove (i);
            ++arrivalsAndRemovals;
            triggerAsyncUpdate();
        }
    }

    if (arrived)
        checkSerialNumbers();
}

void HRNqHidManager::checkSerialNumbers()
{
    const juce::ScopedLock sl (getDeviceLock());

    // One probe at a time, and none while the thread is closing every unit. A unit
    // that cannot be opened keeps its probe, to be tried again later, but holds up
    // no other.
    if (threadShouldExit())
        return;

    for (auto* c : connections)
        if (c->claimedBy == this && c->device->getProblem() == juce::HidDevice::noProblem)
            return;

    for (auto* c : connections)
    {
        if (c->device->getSerialNumber() >= 0 || c->claimedBy != nullptr || c->device->isRemoved())
            continue;

        if (c->device->changeStatus (juce::HidDevice::closed, juce::HidDevice::openRequested))
        {
            c->device->addListener (this);
            c->claimedBy = this;
            return;
        }
    }
}

HRNqHidManager::HardwareConnection* HRNqHidManager::findProbeOf (const juce::HidDevice* device) const
{
    for (auto* c : connections)
        if (c->claimedBy == this && c->device == device)
            return c;

    return nullptr;
}

void HRNqHidManager::deviceOpenFailed (juce::HidDevice& device)
{
    // With the device lock held, on the HID thread. Another unit may be probed
    // now, and the device selector shows why this one waits.
    if (findProbeOf (&device) != nullptr)
        checkSerialNumbers();

    triggerAsyncUpdate();
}

void HRNqHidManager::endProbe (HardwareConnection& c)
{
    c.device->removeListener (this);
    c.device->changeStatus (juce::HidDevice::open, juce::HidDevice::closeRequested);
    c.claimedBy = nullptr;
    checkSerialNumbers();
}

void HRNqHidManager::hidDeviceReceiveCallback (char* report, int length, char*&, int&)
{
    // Called with the device lock held, for the device the report came from; the
    // serial number goes to that unit even when another one is listed first.
    auto* c = findProbeOf (getDeliveringDevice());

    if (c == nullptr || report == nullptr || length < HRNqHidFrame::size)
        return;

    c->device->setSerialNumber (HRNqHidFrame::readSerialNumber (report));
    endProbe (*c);
    triggerAsyncUpdate();
}

void HRNqHidManager::hidConnectionCallback (bool connected)
{
    if (connected)
        return;

    // Closed or unplugged before its first frame: the serial number stays unknown.
    if (auto* c = findProbeOf (getDeliveringDevice()))
        endProbe (*c);
}
