/*
 * Plays the device layer's platform on top of the shared bus state. runSlice polls: each poll
 * first compares the bus's list with the platform's own devices and reports differences, and only
 * if there are none delivers at most one due input report. Devices must have arrived through a
 * poll before they can be opened, and need both opening and a registered callback before reports
 * reach them. The bus lock is held only briefly, never across a callback.
 */
#include "SimulatedHidPlatform.h"

#include <chrono>
#include <thread>

SimulatedHidPlatform::SimulatedHidPlatform (std::shared_ptr<SimulatedHidBus::State> b)
    : bus (std::move (b))
{
}

SimulatedHidPlatform::~SimulatedHidPlatform()
{
    close();
}

bool SimulatedHidPlatform::open()
{
    std::lock_guard<std::mutex> l (bus->lock);
    // The failure flag is read only here, so changing it later does not affect a platform already
    // running.
    running = ! bus->serviceFails;
    return running;
}

void SimulatedHidPlatform::close()
{
    for (auto& entry : devices)
        if (entry.second.open)
            entry.second.unit->close();

    devices.clear();
    running = false;
}

void SimulatedHidPlatform::runSlice (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (running)
    {
        // Polling comes before the time check, so even a slice of 0 ms polls once. Returning after
        // the first event hands control back to the caller promptly.
        if (poll() || juce::Time::getMillisecondCounterHiRes() >= end)
            return;

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // Without this wait, a caller looping over slices would spin while the platform is not
    // running.
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

bool SimulatedHidPlatform::poll()
{
    return followBus() || deliverReports();
}

bool SimulatedHidPlatform::followBus()
{
    std::vector<SimulatedHidBus::State::Plugged> plugged;

    {
        std::lock_guard<std::mutex> l (bus->lock);
        // Working on a copy leaves the lock free during the reports below, whose handlers may call
        // isPlugged or openDevice; the mutex is not recursive.
        plugged = bus->plugged;
    }

    std::vector<DeviceRef> arrived, removed;

    for (auto& entry : devices)
        if (std::none_of (plugged.begin(), plugged.end(), [&entry] (auto& p) { return p.ref == entry.first; }))
            removed.push_back (entry.first);

    for (auto& p : plugged)
    {
        // A unit that does not match never enters devices, so its removal is not reported either.
        if (devices.count (p.ref) != 0 || ! matches (p.unit->getVendorId(), p.unit->getProductId()))
            continue;

        // Entered before reportArrival, so the handler can already open the device.
        devices[p.ref].unit = p.unit;
        arrived.push_back (p.ref);
    }

    for (auto ref : removed)
    {
        if (devices[ref].open)
            devices[ref].unit->close();

        // The entry goes before the report, so a handler looking up this reference finds nothing.
        devices.erase (ref);
        reportRemoval (ref);

        std::lock_guard<std::mutex> l (bus->lock);
        ++bus->removalsSeen;
    }

    for (auto ref : arrived)
        reportArrival (ref);

    return ! (arrived.empty() && removed.empty());
}

bool SimulatedHidPlatform::deliverReports()
{
    if (devices.empty())
        return false;

    // Round robin from the device after the one served last.
    auto it = devices.upper_bound (nextReader);

    // With devices 1, 2 and 3 and 2 served last, the order is 3, 1, 2, so a busy unit cannot
    // starve the others.
    for (size_t n = 0; n < devices.size(); ++n, ++it)
    {
        if (it == devices.end())
            it = devices.begin();

        auto& d = it->second;

        if (! d.open || d.callback == nullptr)
            continue;

        std::vector<juce::uint8> report;
        bool unplugNow = false;

        if (! d.unit->takeDueReport (juce::Time::getMillisecondCounterHiRes(), report, unplugNow))
            continue;

        const auto ref = it->first;
        nextReader = ref;

        // The unit leaves the bus, but this last report is still delivered; the next poll reports
        // the removal.
        if (unplugNow)
        {
            std::lock_guard<std::mutex> l (bus->lock);
            auto& p = bus->plugged;
            p.erase (std::remove_if (p.begin(), p.end(), [ref] (auto& e) { return e.ref == ref; }), p.end());
        }

        // A report longer than the registered buffer is cut: 64 bytes into a buffer of 32 deliver
        // 32.
        const auto length = juce::jmin ((long) report.size(), d.bufferSize);
        std::memcpy (d.buffer, report.data(), (size_t) length);
        d.callback (d.context, success, this, ReportType::input, 0, d.buffer, length);
        return true;
    }

    return false;
}

bool SimulatedHidPlatform::isPlugged (DeviceRef ref) const
{
    std::lock_guard<std::mutex> l (bus->lock);
    return std::any_of (bus->plugged.begin(), bus->plugged.end(), [ref] (auto& p) { return p.ref == ref; });
}

bool SimulatedHidPlatform::isDevice (DeviceRef ref) const
{
    // Between an unplug and the next poll the entry still exists, so the bus has to be asked as
    // well.
    return devices.count (ref) != 0 && isPlugged (ref);
}

bool SimulatedHidPlatform::openDevice (DeviceRef ref)
{
    auto it = devices.find (ref);

    if (it == devices.end() || ! isPlugged (ref))
        return false;

    // Opening an open device succeeds without opening the unit again.
    if (! it->second.open)
        it->second.open = it->second.unit->open (juce::Time::getMillisecondCounterHiRes());

    return it->second.open;
}

HidPlatform::OpenError SimulatedHidPlatform::getOpenError (DeviceRef ref) const
{
    auto it = devices.find (ref);

    if (it == devices.end())
        return OpenError::failed;

    if (it->second.open)
        return OpenError::none;

    return it->second.unit->isAccessDenied() ? OpenError::accessDenied : OpenError::failed;
}

void SimulatedHidPlatform::closeDevice (DeviceRef ref)
{
    auto it = devices.find (ref);

    if (it == devices.end())
        return;

    if (it->second.open)
        it->second.unit->close();

    // Keeps only the unit, so the callback and buffer must be registered again after reopening.
    it->second = Device { it->second.unit };
}

juce::var SimulatedHidPlatform::getProperty (DeviceRef ref, const char* key) const
{
    auto it = devices.find (ref);
    return it != devices.end() ? it->second.unit->getProperty (key) : juce::var();
}

void SimulatedHidPlatform::registerInputReportCallback (DeviceRef ref, juce::uint8* buffer, long bufferSize,
                                                        InputReportCallback callback, void* context)
{
    auto it = devices.find (ref);

    if (it == devices.end())
        return;

    auto& d = it->second;
    // An incomplete registration clears all four fields, which is why deliverReports need only
    // test the callback.
    const auto active = callback != nullptr && buffer != nullptr && bufferSize > 0;
    d.callback = active ? callback : nullptr;
    d.buffer = active ? buffer : nullptr;
    d.bufferSize = active ? bufferSize : 0;
    d.context = active ? context : nullptr;
}

int SimulatedHidPlatform::setReport (DeviceRef ref, ReportType type, juce::uint32 reportId,
                                     const juce::uint8* data, long length)
{
    auto it = devices.find (ref);

    if (type != ReportType::output || reportId != 0 || it == devices.end() || ! it->second.open
         || ! isPlugged (ref) || data == nullptr || length <= 0)
        return failure;

    it->second.unit->receiveReport (data, length);
    return success;
}
