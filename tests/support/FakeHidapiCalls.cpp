/*
 * Plays the hidapi layer from memory, so that the hidraw back end can run without a device. The
 * fake a test holds and each calls object from makeCalls() share one State through a shared_ptr:
 * what the test sets is seen by the back end's next call, and a calls object may outlive the fake.
 * A handle leads to a path and the path to a Device. What the test queues there comes out of
 * readTimeout(), and what write() accepts is kept for getWrites(). One mutex guards all of it, and
 * a condition variable wakes writes that are held back.
 */
#include "FakeHidapiCalls.h"
#include "SimulatedHidUnit.h"

#include <HidapiHidPlatform.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

// The data both sides share. It is touched only with lock held, as the back end may call from its
// own thread while a test changes devices.
struct FakeHidapiCalls::State
{
    // One node, found by its path. The entry stays in the map after a detach, so its writes and
    // counts can still be read.
    struct Device
    {
        HidapiCalls::DeviceInfo info;
        std::vector<juce::uint8> descriptor;
        bool attached = true, writesBlock = false;
        // Writes waiting inside write() at this moment, not a running total.
        int blockedWrites = 0;
        int openError = 0;          // errno of a refused open, 0 while it opens
        int openHandles = 0;
        std::deque<std::vector<juce::uint8>> reads;   // an empty entry stands for a read error
        std::function<int (unsigned char*, size_t)> source;
        std::function<void (const unsigned char*, size_t)> sink;
        std::vector<std::vector<juce::uint8>> writes;
    };

    mutable std::mutex lock;
    std::condition_variable changed;
    // Entries are never erased and a std::map does not move its elements, so the Device pointer
    // that write() holds stays good while its wait has released the lock.
    std::map<std::string, Device> devices;
    std::map<HidapiCalls::Handle, std::string> handles;
    std::vector<int> readTimeouts;
    bool initFails = false, realWaits = false;
    int enumerations = 0;
    // openPath() steps this by 16, so handles run 16, 32, 48 and a closed one is not given out
    // again.
    HidapiCalls::Handle nextHandle = 16;
};

namespace
{
    class Calls : public HidapiCalls
    {
    public:
        explicit Calls (std::shared_ptr<FakeHidapiCalls::State> s) : state (std::move (s)) {}

        int init() override
        {
            std::lock_guard<std::mutex> l (state->lock);
            return state->initFails ? -1 : 0;
        }

        // Both ids must match exactly; 0 is no wildcard here. The result is in path order, since
        // the map is sorted by path, and the call is counted even when nothing matches.
        std::vector<DeviceInfo> enumerate (juce::uint16 vendorId, juce::uint16 productId) override
        {
            std::lock_guard<std::mutex> l (state->lock);
            ++state->enumerations;
            std::vector<DeviceInfo> result;

            for (auto& entry : state->devices)
                if (entry.second.attached && entry.second.info.vendorId == vendorId && entry.second.info.productId == productId)
                    result.push_back (entry.second.info);

            return result;
        }

        Handle openPath (const std::string& path, int& error) override
        {
            std::lock_guard<std::mutex> l (state->lock);
            auto it = state->devices.find (path);
            // Stands for a path that was never attached as well as for a detached one. Past that
            // check the device's own openError replaces it, where 0 lets the open succeed.
            error = ENOENT;

            if (it == state->devices.end() || ! it->second.attached)
                return noHandle;

            error = it->second.openError;

            if (error != 0)
                return noHandle;

            ++it->second.openHandles;
            const auto handle = state->nextHandle;
            state->nextHandle += 16;
            state->handles[handle] = path;
            return handle;
        }

        void close (Handle handle) override
        {
            std::lock_guard<std::mutex> l (state->lock);
            auto it = state->handles.find (handle);

            // Closing a handle twice ends here the second time, so the device's count of open
            // handles drops only once.
            if (it == state->handles.end())
                return;

            --state->devices[it->second].openHandles;
            state->handles.erase (it);
            state->changed.notify_all();
        }

        // Looks for an answer in a fixed order: -1 for a closed handle or a detached device, then
        // the oldest queued entry, then the read source, then 0 for nothing. A queued report is
        // returned at once, whatever the timeout.
        int readTimeout (Handle handle, unsigned char* data, size_t length, int milliseconds) override
        {
            int result = 0;
            bool wait = false;

            {
                std::lock_guard<std::mutex> l (state->lock);
                // Noted before the handle is looked up, so reads that fail are in the list too.
                state->readTimeouts.push_back (milliseconds);
                auto* d = deviceOf (handle);

                if (d == nullptr || ! d->attached)
                    return -1;

                if (! d->reads.empty())
                {
                    auto report = std::move (d->reads.front());
                    d->reads.pop_front();

                    if (report.empty())
                        return -1;

                    // The entry has already left the queue, so what does not fit is lost: a
                    // 65-byte report read into 64 bytes returns 64 and the last byte is gone.
                    const auto n = std::min (report.size(), length);
                    std::memcpy (data, report.data(), n);
                    return (int) n;
                }

                // The source runs with the lock held. It must not call back into this fake, or the
                // thread would block on a mutex it already owns.
                if (d->source)
                    result = d->source (data, length);

                // Decided under the lock but slept outside it, so the test can queue reports and
                // writes can go on meanwhile. A report queued during the sleep is returned by the
                // next read, not by this one.
                wait = result == 0 && state->realWaits && milliseconds > 0;
            }

            if (wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));

            return result;
        }

        int write (Handle handle, const unsigned char* data, size_t length) override
        {
            std::unique_lock<std::mutex> l (state->lock);
            auto* d = deviceOf (handle);

            // Tests its condition again after every wake-up, because notify_all() also comes for
            // closes and for other devices. A detach ends the loop as well, and the write then
            // fails with -1.
            while (d != nullptr && d->writesBlock && d->attached)
            {
                ++d->blockedWrites;
                state->changed.wait (l);
                --d->blockedWrites;
            }

            if (d == nullptr || ! d->attached)
                return -1;

            // Recorded only when the device takes it, so a blocked write does not show in
            // getWrites() before its release. The sink runs under the lock, with the same limit as
            // the read source.
            d->writes.emplace_back (data, data + length);

            if (d->sink)
                d->sink (data, length);

            return (int) length;
        }

        std::vector<juce::uint8> getReportDescriptor (Handle handle) override
        {
            std::lock_guard<std::mutex> l (state->lock);
            auto* d = deviceOf (handle);
            return d != nullptr && d->attached ? d->descriptor : std::vector<juce::uint8>();
        }

        // Returns at once unless real waits are on. The flag is copied under the lock and the
        // sleep comes after it, so a sleeping back end holds up nobody.
        void sleep (int milliseconds) override
        {
            bool wait;

            {
                std::lock_guard<std::mutex> l (state->lock);
                wait = state->realWaits;
            }

            if (wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
        }

    private:
        // The caller must hold the lock. Null means a handle that is not open; a detached device
        // is still returned, so callers test attached themselves.
        FakeHidapiCalls::State::Device* deviceOf (Handle handle)
        {
            auto it = state->handles.find (handle);
            return it != state->handles.end() ? &state->devices[it->second] : nullptr;
        }

        std::shared_ptr<FakeHidapiCalls::State> state;
    };
}

//==============================================================================
FakeHidapiCalls::FakeHidapiCalls()
    : state (std::make_shared<State>())
{
}

std::unique_ptr<HidapiCalls> FakeHidapiCalls::makeCalls()
{
    return std::make_unique<Calls> (state);
}

std::vector<juce::uint8> FakeHidapiCalls::unitDescriptor (int inputBytes, int outputBytes, int reportId)
{
    return SimulatedHidUnit::makeReportDescriptor (inputBytes, outputBytes, reportId);
}

void FakeHidapiCalls::attach (const std::string& path, juce::uint16 vendorId, juce::uint16 productId,
                              std::vector<juce::uint8> descriptor, const std::wstring& serial)
{
    std::lock_guard<std::mutex> l (state->lock);
    auto& d = state->devices[path];
    // Starts the entry afresh, so queued reads, a source, a sink or an open error set for this
    // path earlier are gone. Set them after attach().
    d = State::Device();
    d.info.path = path;
    d.info.vendorId = vendorId;
    d.info.productId = productId;
    d.info.serialNumber = serial;
    d.info.interfaceNumber = 0;
    d.descriptor = std::move (descriptor);
}

void FakeHidapiCalls::detach (const std::string& path)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].attached = false;
    // Lets writes blocked on this device see that it is gone.
    state->changed.notify_all();
}

void FakeHidapiCalls::setWritesBlock (const std::string& path, bool block)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].writesBlock = block;
    state->changed.notify_all();
}

int FakeHidapiCalls::getNumBlockedWrites (const std::string& path) const
{
    std::lock_guard<std::mutex> l (state->lock);
    // Uses find() rather than operator[], so that asking about an unknown path does not add a
    // device.
    auto it = state->devices.find (path);
    return it != state->devices.end() ? it->second.blockedWrites : 0;
}

// Polls every millisecond and calls the condition without holding the lock, so the condition may
// use this object's getters. It is tested before the deadline is, so even a timeout of 0 tests it
// once.
bool FakeHidapiCalls::waitFor (const std::function<bool()>& condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

void FakeHidapiCalls::setInitFails (bool fails)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->initFails = fails;
}

void FakeHidapiCalls::setOpenFails (const std::string& path, bool fails, int error)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].openError = fails ? error : 0;
}

void FakeHidapiCalls::queueRead (const std::string& path, std::vector<juce::uint8> report)
{
    std::lock_guard<std::mutex> l (state->lock);

    // Dropped because readTimeout() takes an empty entry for a read error.
    if (! report.empty())
        state->devices[path].reads.push_back (std::move (report));
}

void FakeHidapiCalls::queueReadError (const std::string& path)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].reads.emplace_back();
}

void FakeHidapiCalls::setReadSource (const std::string& path, std::function<int (unsigned char*, size_t)> source)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].source = std::move (source);
}

void FakeHidapiCalls::setWriteSink (const std::string& path, std::function<void (const unsigned char*, size_t)> sink)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->devices[path].sink = std::move (sink);
}

void FakeHidapiCalls::setRealWaits (bool wait)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->realWaits = wait;
}

std::vector<std::vector<juce::uint8>> FakeHidapiCalls::getWrites (const std::string& path) const
{
    std::lock_guard<std::mutex> l (state->lock);
    auto it = state->devices.find (path);
    return it != state->devices.end() ? it->second.writes : std::vector<std::vector<juce::uint8>>();
}

bool FakeHidapiCalls::isOpen (const std::string& path) const
{
    std::lock_guard<std::mutex> l (state->lock);
    auto it = state->devices.find (path);
    return it != state->devices.end() && it->second.openHandles > 0;
}

int FakeHidapiCalls::getNumEnumerations() const
{
    std::lock_guard<std::mutex> l (state->lock);
    return state->enumerations;
}

// Counts handles not yet closed across all paths, those of detached devices included.
int FakeHidapiCalls::getNumOpenHandles() const
{
    std::lock_guard<std::mutex> l (state->lock);
    return (int) state->handles.size();
}

std::vector<int> FakeHidapiCalls::getReadTimeouts() const
{
    std::lock_guard<std::mutex> l (state->lock);
    return state->readTimeouts;
}

//==============================================================================
FakeHidapiCalls::ScopedBackEnd::ScopedBackEnd (FakeHidapiCalls& fake, int enumerationIntervalMs)
{
    // Holds the fake by reference, so the fake must outlive this object. Each platform made gets a
    // calls object of its own over the same State.
    HidPlatform::setFactory ([&fake, enumerationIntervalMs]
    {
        return std::make_unique<HidapiHidPlatform> (fake.makeCalls(), enumerationIntervalMs);
    });
}

FakeHidapiCalls::ScopedBackEnd::~ScopedBackEnd()
{
    HidPlatform::setFactory ({});
}
