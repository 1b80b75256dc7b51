namespace juce
{

namespace
{
    /** A report size the device declares, or -1 when it is missing, not a number or out of bounds. */
    int64 readReportSize (const var& property)
    {
        int64 size = -1;

        if (property.isInt() || property.isInt64())
            size = (int64) property;
        else if (property.isDouble() && (double) property >= 1.0 && (double) property <= (double) HidDevice::maxReportSize)
            size = (int64) (double) property;

        return size >= 1 && size <= HidDevice::maxReportSize ? size : -1;
    }
}

//==============================================================================
HidMatchSettings::HidMatchSettings (HidManager& ownerManager, uint16 vendor, uint16 product)
    : owner (ownerManager), vendorId (vendor), productId (product)
{
}

HidMatchSettings::~HidMatchSettings()
{
    if (platform != nullptr)
        platform->close();
}

//==============================================================================
HidManager::HidManager (const String& name)
    : Thread (name)
{
}

HidManager::~HidManager()
{
    stopHidThread();
    stopTimer();

    removedDevices.clear();
    devices.clear();
    matchSettings.reset();
}

void HidManager::stopHidThread()
{
    stopThread (-1);
}

//==============================================================================
void HidManager::run()
{
    if (matchSettings == nullptr)
        return;

    auto created = HidPlatform::create();

    if (created == nullptr)
        return;

    created->setDeviceMatching (matchSettings->vendorId, matchSettings->productId);
    created->registerDeviceMatchingCallback (HidIOAccessor::Handle_DeviceMatchingCallback, this);
    created->registerDeviceRemovalCallback (HidIOAccessor::Handle_RemovalCallback, this);

    if (! created->open())
        return;

    matchSettings->platform = std::move (created);
    auto lastWalk = Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        const auto now = Time::getMillisecondCounter();

        if (now - lastWalk >= walkIntervalMs)
        {
            walkDevices();
            lastWalk = now;
        }

        if (! devices.isEmpty())
        {
            matchSettings->platform->runSlice (sliceMs);
            continue;
        }

        // With no unit attached there is nothing to open, read or answer, so
        // the thread only looks for arrivals, a few times a second, instead of
        // waking a hundred times. Stopping the thread ends the wait.
        matchSettings->platform->runSlice (0);

        if (devices.isEmpty())
            wait (idleWaitMs);
    }

    closeAllDevices();
    matchSettings->platform->close();
    matchSettings->platform.reset();
}

void HidManager::timerCallback()
{
    stopTimer();

    // Entries unplugged before this point are freed only after the callback
    // has let go of them; later ones wait for the next round.
    const ScopedLock sl (deviceLock);

    if (deviceListChangedCallback)
        deviceListChangedCallback();

    removedDevices.clear();
}

//==============================================================================
template <typename Call>
void HidManager::callListeners (HidDevice& device, Call&& call)
{
    // The caller holds deviceLock. A listener may change the list from inside
    // its call, so the walk runs over a copy and skips whoever has left.
    const auto previous = deliveringDevice;
    deliveringDevice = &device;
    const auto called = device.listeners;

    for (auto* listener : called)
        if (device.listeners.contains (listener))
            call (*listener);

    deliveringDevice = previous;
}

void HidManager::tellListeners (HidDevice& device, bool connected)
{
    const ScopedLock sl (deviceLock);
    callListeners (device, [connected] (HidDevice::Listener& l) { l.hidConnectionCallback (connected); });
}

void HidManager::deviceArrived (HidPlatform::DeviceRef ref)
{
    for (auto* d : devices)
        if (d->getDeviceRef() == ref)
            return;

    {
        const ScopedLock sl (deviceLock);
        devices.add (new HidDevice (*this, ref));
    }

    startTimer (deviceListDelayMs);
}

void HidManager::deviceRemoved (HidPlatform::DeviceRef ref)
{
    for (int i = devices.size(); --i >= 0;)
        if (devices.getUnchecked (i)->getDeviceRef() == ref)
            removeDevice (*devices.getUnchecked (i));
}

void HidManager::removeDevice (HidDevice& device)
{
    {
        // Marked first, under the lock a claim takes, so no listener can join after the last call.
        const ScopedLock sl (deviceLock);
        device.removed.store (true);
        callListeners (device, [] (HidDevice::Listener& l) { l.hidConnectionCallback (false); });
        devices.removeObject (&device, false);
        removedDevices.add (&device);
    }

    startTimer (deviceListDelayMs);
}

void HidManager::deliverInputReport (HidDevice& device, HidPlatform::ReportType type, uint8* report, long length)
{
    auto& ds = device.devStruct;

    if (type != HidPlatform::ReportType::input || report == nullptr || length != ds.maxInputSize)
        return;

    // Every listener gets room for a full report whatever the device declares;
    // what does not fit the device is not sent.
    std::array<char, HidDevice::maxReportSize> answer {};
    char* outBuffer = answer.data();
    int outSize = -1;

    {
        const ScopedLock sl (deviceLock);
        callListeners (device, [&] (HidDevice::Listener& l)
        {
            l.hidDeviceReceiveCallback (reinterpret_cast<char*> (report), (int) length, outBuffer, outSize);
        });
    }

    if (outSize > 0 && outSize <= ds.maxOutputSize)
        matchSettings->platform->setReport (ds.device, HidPlatform::ReportType::output, 0,
                                            reinterpret_cast<const uint8*> (answer.data()), outSize);
}

//==============================================================================
void HidManager::walkDevices()
{
    for (int i = devices.size(); --i >= 0;)
    {
        if (i >= devices.size())
            continue;

        auto& device = *devices.getUnchecked (i);

        switch (device.getStatus())
        {
            case HidDevice::closeRequested: closeRequestedDevice (device); break;
            case HidDevice::openRequested:  openRequestedDevice (device); break;

            // A request withdrawn while the device was failing: the next one tries at once.
            case HidDevice::closed:         device.openRetryDelay = 0; break;
            default: break;
        }
    }
}

void HidManager::openRequestedDevice (HidDevice& device)
{
    auto& hid = *matchSettings->platform;
    auto& ds = device.devStruct;

    if (! hid.isDevice (ds.device))
    {
        removeDevice (device);
        return;
    }

    // Pausing after a failed try.
    if (device.openRetryDelay > 0 && (int32) (Time::getMillisecondCounter() - device.nextOpenAttempt) < 0)
        return;

    if (! hid.openDevice (ds.device))
    {
        const auto error = hid.getOpenError (ds.device);

        // Its last opening is still being closed: nothing is wrong with it, and
        // the request stands for the next walk.
        if (error == HidPlatform::OpenError::stillClosing)
            return;

        openFailed (device, error == HidPlatform::OpenError::accessDenied ? HidDevice::accessDenied : HidDevice::cannotOpen);
        return;
    }

    const auto inputSize = readReportSize (hid.getProperty (ds.device, HidPlatform::maxInputReportSizeKey));
    const auto outputSize = readReportSize (hid.getProperty (ds.device, HidPlatform::maxOutputReportSizeKey));

    if (inputSize < 0 || outputSize < 0 || inputSize < matchSettings->minReportSize || outputSize < matchSettings->minReportSize)
    {
        hid.closeDevice (ds.device);
        openFailed (device, inputSize < 0 || outputSize < 0 ? HidDevice::unreadableReportSizes : HidDevice::reportsTooShort);
        return;
    }

    device.problem.store (HidDevice::noProblem);
    device.openRetryDelay = 0;

    ds.maxInputSize = inputSize;
    ds.inputBuffer.calloc ((size_t) inputSize);
    ds.maxOutputSize = outputSize;
    hid.registerInputReportCallback (ds.device, ds.inputBuffer, (long) inputSize,
                                     HidIOAccessor::Handle_InputReportCallback, &device);

    const ScopedLock sl (deviceLock);

    // The request may have been withdrawn while the device was opening.
    if (device.changeStatus (HidDevice::openRequested, HidDevice::open))
    {
        callListeners (device, [] (HidDevice::Listener& l) { l.hidConnectionCallback (true); });
    }
    else
    {
        hid.registerInputReportCallback (ds.device, nullptr, 0, nullptr, nullptr);
        hid.closeDevice (ds.device);
    }
}

void HidManager::openFailed (HidDevice& device, HidDevice::Problem problem)
{
    device.problem.store (problem);
    device.openRetryDelay = device.openRetryDelay == 0 ? firstOpenRetryMs : jmin (2 * device.openRetryDelay, maxOpenRetryMs);
    device.nextOpenAttempt = Time::getMillisecondCounter() + (uint32) device.openRetryDelay;

    const ScopedLock sl (deviceLock);
    deviceOpenFailed (device);
}

void HidManager::closeRequestedDevice (HidDevice& device)
{
    auto& hid = *matchSettings->platform;

    tellListeners (device, false);
    hid.registerInputReportCallback (device.getDeviceRef(), nullptr, 0, nullptr, nullptr);
    hid.closeDevice (device.getDeviceRef());
    device.changeStatus (HidDevice::closeRequested, HidDevice::closed);
}

void HidManager::closeAllDevices()
{
    auto& hid = *matchSettings->platform;

    for (int i = devices.size(); --i >= 0;)
    {
        auto& device = *devices.getUnchecked (i);

        tellListeners (device, false);
        hid.registerInputReportCallback (device.getDeviceRef(), nullptr, 0, nullptr, nullptr);
        hid.closeDevice (device.getDeviceRef());
        device.status.store (HidDevice::closed);
    }
}

} // namespace juce
