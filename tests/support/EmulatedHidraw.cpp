/*
 * Keeps simulated units, the nodes they are plugged into and the files opened on those nodes in
 * three maps, and answers system calls from them. A node points to its unit and a file to its
 * node; reads and polls fetch the unit's due reports into the files' queues. One mutex guards the
 * maps. Waits let go of it through one condition variable, so a change that can end a wait has to
 * notify, and what was looked up before a wait may be out of date after it.
 */
#include "EmulatedHidraw.h"

#include <HidPlatform.h>

#include <linux/hidraw.h>
#include <linux/input.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace
{
    // Both can be read without the lock. anyUnits stays true after reset, and numOpenFiles counts
    // files until they are closed, even with their unit gone.
    std::atomic<bool> anyUnits { false };
    std::atomic<int> numOpenFiles { 0 };
    std::atomic<juce::int64> wallClockOffset { 0 };

    // The kernel keeps this many reports per open file and drops newer ones.
    constexpr size_t queueLength = 64;

    // Waits look again this often for reports that fell due.
    constexpr auto pollStep = std::chrono::microseconds (500);

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** N of "/dev/hidrawN", or -1. */
    int minorOfDevnode (const char* path)
    {
        static const char prefix[] = "/dev/hidraw";

        if (path == nullptr || std::strncmp (path, prefix, sizeof (prefix) - 1) != 0)
            return -1;

        const char* digits = path + sizeof (prefix) - 1;

        // Six digits at most keep the number within an int: "/dev/hidraw100" gives 100, while
        // "/dev/hidraw", "/dev/hidraw1a" and a number of seven digits give -1.
        if (*digits == 0 || std::strlen (digits) > 6 || ! std::all_of (digits, digits + std::strlen (digits), ::isdigit))
            return -1;

        return std::atoi (digits);
    }

    std::string hex (unsigned value, int digits)
    {
        return juce::String::toHexString ((int) value).paddedLeft ('0', digits).toUpperCase().toStdString();
    }

    // Asks the kernel directly, so the call cannot come back into this class while its lock is
    // held.
    int systemClose (int fd)    { return (int) ::syscall (SYS_close, fd); }

    // A process forked from this one (a program the host or the framework starts)
    // has only the forking thread, and the emulation's lock may belong to one that
    // is not there: the child passes every call to the system.
    [[maybe_unused]] const int forkedChildPassesThrough = pthread_atfork (nullptr, nullptr, []
    {
        anyUnits.store (false);
        numOpenFiles.store (0);
    });
}

//==============================================================================
EmulatedHidraw& EmulatedHidraw::get()
{
    // Never destroyed: threads of the host and the bundle may still be inside an
    // emulated call while the process exits and runs its static destructors.
    static auto* instance = new EmulatedHidraw();
    return *instance;
}

bool EmulatedHidraw::hasUnits() noexcept      { return anyUnits.load (std::memory_order_acquire); }
bool EmulatedHidraw::hasOpenFiles() noexcept  { return numOpenFiles.load (std::memory_order_acquire) > 0; }

void EmulatedHidraw::setWallClockOffset (juce::int64 ms) noexcept  { wallClockOffset.store (ms); }
juce::int64 EmulatedHidraw::getWallClockOffset() noexcept          { return wallClockOffset.load(); }

std::string EmulatedHidraw::syspathOf (int minor)
{
    // Built from the number alone, in decimal and once as four hex digits (100 ends in
    // ".0064/hidraw/hidraw100"), so a path can be checked by building it again and comparing.
    const auto n = std::to_string (minor);
    return "/sys/devices/pci0000:00/0000:00:14.0/usb9/9-" + n + "/9-" + n + ":1.0/0003:"
           + hex (QV_HID_VENDOR_ID, 4) + ":" + hex (QV_HID_PRODUCT_ID, 4) + "." + hex ((unsigned) minor, 4)
           + "/hidraw/hidraw" + n;
}

//==============================================================================
EmulatedHidraw::NodeInfo EmulatedHidraw::infoLocked (const Node& node) const
{
    auto& unit = *node.owner->unit;
    NodeInfo info;
    info.minor = node.minor;
    info.syspath = syspathOf (node.minor);
    info.devnode = "/dev/hidraw" + std::to_string (node.minor);
    info.serial = std::to_string (unit.getSerialNumber());
    info.uevent = "DRIVER=hid-generic\n"
                  "HID_ID=0003:0000" + hex (unit.getVendorId(), 4) + ":0000" + hex (unit.getProductId(), 4) + "\n"
                  "HID_NAME=Quorvane QV HRN\n"
                  "HID_PHYS=usb-0000:00:14.0-" + std::to_string (node.minor) + "/input0\n"
                  "HID_UNIQ=" + info.serial + "\n"
                  "MODALIAS=hid:b0003g0001v0000" + hex (unit.getVendorId(), 4) + "p0000" + hex (unit.getProductId(), 4) + "\n";
    return info;
}

std::vector<EmulatedHidraw::NodeInfo> EmulatedHidraw::getNodes()
{
    std::lock_guard<std::mutex> l (lock);
    std::vector<NodeInfo> result;

    for (auto& entry : nodes)
        result.push_back (infoLocked (*entry.second));

    return result;
}

std::optional<EmulatedHidraw::NodeInfo> EmulatedHidraw::findNode (const std::string& syspath)
{
    std::lock_guard<std::mutex> l (lock);

    for (auto& entry : nodes)
        if (syspathOf (entry.first) == syspath)
            return infoLocked (*entry.second);

    return std::nullopt;
}

std::optional<std::string> EmulatedHidraw::readSysfsFile (const char* path)
{
    if (path == nullptr)
        return std::nullopt;

    // The suffix picks the file and the rest is the node's directory. Its last part, such as
    // "/hidraw100", is put behind "/dev" for minorOfDevnode to read; without a known suffix dir
    // stays empty and the path is refused.
    const std::string p (path);
    bool descriptor = false;
    std::string dir;

    for (auto suffix : { "/device/uevent", "/device/report_descriptor" })
    {
        const std::string s (suffix);

        if (p.size() > s.size() && p.compare (p.size() - s.size(), s.size(), s) == 0)
        {
            dir = p.substr (0, p.size() - s.size());
            descriptor = s == "/device/report_descriptor";
        }
    }

    const auto slash = dir.find_last_of ('/');

    if (slash == std::string::npos)
        return std::nullopt;

    const auto minor = minorOfDevnode (("/dev" + dir.substr (slash)).c_str());

    // The last part alone would also match other directories, so the whole path has to be one of
    // the node's two spellings.
    if (minor < 0 || (dir != syspathOf (minor) && dir != "/sys/class/hidraw/hidraw" + std::to_string (minor)))
        return std::nullopt;

    std::lock_guard<std::mutex> l (lock);
    auto it = nodes.find (minor);

    if (it == nodes.end())
        return std::nullopt;

    if (! descriptor)
        return infoLocked (*it->second).uevent;

    const auto bytes = it->second->owner->unit->getReportDescriptor();
    return std::string (bytes.begin(), bytes.end());
}

//==============================================================================
std::optional<int> EmulatedHidraw::open (const char* path)
{
    const auto minor = minorOfDevnode (path);

    // Lower numbers are left to the system. From firstMinor on, a number with nothing plugged is
    // answered here, with ENOENT.
    if (minor < firstMinor)
        return std::nullopt;

    std::unique_lock<std::mutex> l (lock);
    auto it = nodes.find (minor);

    if (it == nodes.end())
    {
        errno = ENOENT;
        return -1;
    }

    // This share keeps the node and its unit alive during the wait for the table lock, when an
    // unplug may take the node out of nodes.
    auto node = it->second;
    auto& unit = *node->owner->unit;
    // Counts attempts, refused ones included.
    ++node->owner->opens;

    if (unit.isAccessDenied())
    {
        errno = EACCES;
        return -1;
    }

    // Past the access check, the kernel's open waits for the table lock, and
    // then finds the node gone if its unit went meanwhile.
    const auto exclusive = takeTableExclusive (l);
    int fd = -1;

    // The unit itself is opened for the node's first file and shared by later ones. If no
    // descriptor can be made for that first file, the unit is closed again.
    if (node->gone)
        errno = ENODEV;
    else if (node->openFiles == 0 && ! unit.open (nowMs()))
        errno = EIO;
    else if ((fd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) >= 0)
    {
        ++node->openFiles;
        files[fd] = std::make_shared<File> (File { node, {} });
        numOpenFiles.fetch_add (1, std::memory_order_release);
    }
    else if (node->openFiles == 0)
    {
        unit.close();
    }

    const auto error = errno;

    if (exclusive)
        releaseTableExclusive();

    errno = error;
    return fd;
}

std::optional<int> EmulatedHidraw::close (int fd)
{
    std::unique_lock<std::mutex> l (lock);

    if (files.count (fd) == 0)
        return std::nullopt;

    // Waiting for the table lock lets go of the emulation's lock, so the descriptor has to be
    // looked up again afterwards.
    const auto exclusive = takeTableExclusive (l);
    auto it = files.find (fd);

    // Closed by another thread meanwhile.
    if (it == files.end())
    {
        if (exclusive)
            releaseTableExclusive();

        errno = EBADF;
        return -1;
    }

    auto node = it->second->node;
    files.erase (it);
    numOpenFiles.fetch_sub (1, std::memory_order_release);

    // An unplug has closed the unit already, and the unit may since have been plugged and opened
    // again under another node; closing it here would end that new use.
    if (--node->openFiles == 0 && ! node->gone)
        node->owner->unit->close();

    // The number leaves files and goes back to the system under one hold of the lock, so an
    // unrelated file that gets it next is not taken for an emulated one.
    systemClose (fd);

    if (exclusive)
        releaseTableExclusive();

    changed.notify_all();
    return 0;
}

std::shared_ptr<EmulatedHidraw::File> EmulatedHidraw::fileLocked (int fd)
{
    auto it = files.find (fd);
    return it != files.end() ? it->second : nullptr;
}

void EmulatedHidraw::collectReportsLocked (Node& node)
{
    if (node.gone || node.unplugAfterRead)
        return;

    std::vector<juce::uint8> report;
    bool unplugNow = false;

    while (node.owner->unit->takeDueReport (nowMs(), report, unplugNow))
    {
        // Each open file of the node gets its own copy. One with 64 reports waiting misses the new
        // one, while another with room still receives it.
        for (auto& entry : files)
            if (entry.second->node.get() == &node && entry.second->queue.size() < queueLength)
                entry.second->queue.push_back (report);

        if (unplugNow)
        {
            // The unit goes once this report has been read.
            node.unplugAfterRead = true;
            return;
        }
    }
}

std::optional<ssize_t> EmulatedHidraw::read (int fd, void* buffer, size_t size)
{
    std::unique_lock<std::mutex> l (lock);
    auto file = fileLocked (fd);

    if (file == nullptr)
        return std::nullopt;

    for (;;)
    {
        auto& node = *file->node;
        collectReportsLocked (node);

        // The queue is looked at before gone, so reports queued before a removal can still be
        // read; EIO comes once they are used up.
        if (! file->queue.empty())
        {
            auto report = std::move (file->queue.front());
            file->queue.erase (file->queue.begin());
            // A buffer shorter than the report gets its first bytes and the rest is lost: with
            // size 10, a report of 64 bytes returns 10 and is gone from the queue.
            const auto n = std::min (size, report.size());
            std::memcpy (buffer, report.data(), n);

            // The mark belongs to the node, so the next read through any of its files carries out
            // the removal.
            if (node.unplugAfterRead && ! node.gone)
                unplugLocked (*node.owner);

            return (ssize_t) n;
        }

        if (node.gone)
        {
            errno = EIO;
            return -1;
        }

        // Nobody notifies when a report falls due by the clock, so the wait is cut into short
        // steps.
        changed.wait_for (l, pollStep);
    }
}

std::optional<ssize_t> EmulatedHidraw::write (int fd, const void* data, size_t size)
{
    std::unique_lock<std::mutex> l (lock);
    auto file = fileLocked (fd);

    if (file == nullptr)
        return std::nullopt;

    // The kernel holds the table lock shared for the whole write.
    const auto shared = takeTableShared (l);
    const auto result = writeLocked (l, *file->node, data, size);
    const auto error = errno;

    if (shared)
        releaseTableShared();

    errno = error;
    return result;
}

ssize_t EmulatedHidraw::writeLocked (std::unique_lock<std::mutex>& l, Node& node, const void* data, size_t size)
{
    auto owner = node.owner;
    // Taken once, so that wake-ups meant for others do not extend the limit: with 50 ms, a write
    // woken after 20 waits for the remaining 30.
    const auto start = std::chrono::steady_clock::now();

    while (owner->writesStalled && ! node.gone)
    {
        // Raised with the lock held, which the wait gives up in one step with going to sleep, so a
        // test that reads 1 knows the write is already waiting.
        ++owner->blockedWrites;

        if (writeTimeoutMs > 0.0)
            changed.wait_until (l, start + std::chrono::microseconds ((juce::int64) (writeTimeoutMs * 1000.0)));
        else
            changed.wait (l);

        --owner->blockedWrites;

        const auto waited = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

        // A stall lifted or a unit gone by the time the limit is reached counts before the
        // timeout; a removal then gives ENODEV below.
        if (owner->writesStalled && ! node.gone && writeTimeoutMs > 0.0 && waited >= writeTimeoutMs)
        {
            errno = ETIMEDOUT;
            return -1;
        }
    }

    if (node.gone)
    {
        errno = ENODEV;
        return -1;
    }

    if (data == nullptr || size < 2)
    {
        errno = EINVAL;
        return -1;
    }

    // Report id 0 stands for an unnumbered report, which the unit receives without it.
    auto* bytes = static_cast<const juce::uint8*> (data);
    const auto numbered = bytes[0] != 0;
    // Bytes 0, 1, 2 reach the unit as 1, 2 with length 2, and bytes 5, 1 as they are. The result
    // counts the id byte either way, here 3 and 2.
    owner->unit->receiveReport (numbered ? bytes : bytes + 1, (long) (numbered ? size : size - 1));
    return (ssize_t) size;
}

std::optional<int> EmulatedHidraw::ioctl (int fd, unsigned long request, void* argument)
{
    std::lock_guard<std::mutex> l (lock);
    auto file = fileLocked (fd);

    if (file == nullptr)
        return std::nullopt;

    auto& node = *file->node;

    if (node.gone)
    {
        errno = ENODEV;
        return -1;
    }

    auto& unit = *node.owner->unit;
    const auto descriptor = unit.getReportDescriptor();

    auto copyText = [&] (const std::string& text)
    {
        // The request number carries the caller's buffer size. The terminating zero counts: a name
        // of 15 characters returns 16 when there is room, while a buffer of 8 receives 8
        // characters and no zero.
        const auto room = (size_t) _IOC_SIZE (request);
        const auto n = std::min (room, text.size() + 1);
        std::memcpy (argument, text.c_str(), n);
        return (int) n;
    };

    if (request == HIDIOCGRDESCSIZE)
    {
        if (node.owner->descriptorSizeFailures > 0)
        {
            --node.owner->descriptorSizeFailures;
            errno = ENODEV;
            return -1;
        }

        *static_cast<int*> (argument) = (int) descriptor.size();
        return 0;
    }

    if (request == HIDIOCGRDESC)
    {
        auto* d = static_cast<hidraw_report_descriptor*> (argument);

        if (d->size > HID_MAX_DESCRIPTOR_SIZE)
        {
            errno = EINVAL;
            return -1;
        }

        std::memcpy (d->value, descriptor.data(), std::min ((size_t) d->size, descriptor.size()));
        return 0;
    }

    if (request == HIDIOCGRAWINFO)
    {
        auto* info = static_cast<hidraw_devinfo*> (argument);
        info->bustype = BUS_USB;
        // The structure's ids are signed, so 0x8001 reads as -32767; a caller has to cast back to
        // an unsigned 16-bit value before comparing.
        info->vendor = (__s16) unit.getVendorId();
        info->product = (__s16) unit.getProductId();
        return 0;
    }

    // These requests include the buffer length in their number, so they are told apart by type,
    // direction and command number instead of by the whole value.
    if (_IOC_TYPE (request) == 'H' && _IOC_DIR (request) == _IOC_READ)
    {
        switch (_IOC_NR (request))
        {
            case _IOC_NR (HIDIOCGRAWNAME (0)): return copyText ("Quorvane QV HRN");
            case _IOC_NR (HIDIOCGRAWPHYS (0)): return copyText ("usb-0000:00:14.0-" + std::to_string (node.minor) + "/input0");
            default: break;
        }
    }

    errno = ENOTTY;
    return -1;
}

std::optional<int> EmulatedHidraw::poll (pollfd* fds, nfds_t numFds, int timeoutMs)
{
    std::unique_lock<std::mutex> l (lock);

    if (fds == nullptr || std::none_of (fds, fds + numFds, [this] (const pollfd& p) { return files.count (p.fd) != 0; }))
        return std::nullopt;

    const auto start = std::chrono::steady_clock::now();

    for (;;)
    {
        int ready = 0;

        for (nfds_t i = 0; i < numFds; ++i)
        {
            auto& p = fds[i];
            auto file = fileLocked (p.fd);
            p.revents = 0;

            if (file == nullptr)
            {
                // Someone else's descriptor in the same call: asked without waiting.
                pollfd other = p;

                if (p.fd >= 0 && ::syscall (SYS_poll, &other, 1, 0) > 0)
                    p.revents = other.revents;
            }
            else
            {
                auto& node = *file->node;

                // A signal arriving during the wait.
                if (node.owner->interrupts > 0 && ! node.gone)
                {
                    // Each poll uses up one at most, before the queue is looked at, so a waiting
                    // report is still there for the repeated call.
                    --node.owner->interrupts;
                    errno = EINTR;
                    return -1;
                }

                collectReportsLocked (node);

                if (! file->queue.empty())
                    p.revents |= (short) (p.events & (POLLIN | POLLRDNORM));

                p.revents |= (short) (p.events & (POLLOUT | POLLWRNORM));

                if (node.gone)
                    p.revents |= POLLERR | POLLHUP;
            }

            if (p.revents != 0)
                ++ready;
        }

        const auto waited = std::chrono::steady_clock::now() - start;

        // A timeout of 0 looks once and returns; a negative one waits until something is ready. A
        // timed wait can end about one pollStep late.
        if (ready > 0 || (timeoutMs >= 0 && waited >= std::chrono::milliseconds (timeoutMs)))
            return ready;

        changed.wait_for (l, pollStep);
    }
}

//==============================================================================
bool EmulatedHidraw::takeTableShared (std::unique_lock<std::mutex>& l)
{
    if (! tableLockModelled)
        return false;

    // An exclusive taker that waits comes first.
    changed.wait (l, [this] { return ! tableLockModelled || (! tableExclusive && tableExclusiveWaiters == 0); });

    if (! tableLockModelled)
        return false;

    ++tableSharers;
    return true;
}

bool EmulatedHidraw::takeTableExclusive (std::unique_lock<std::mutex>& l)
{
    if (! tableLockModelled)
        return false;

    // Counted before the wait, so that sharers coming later hold back: with one write in progress
    // and one open waiting, a second write waits too, even one to another unit. The open goes
    // ahead when the first write has returned.
    ++tableExclusiveWaiters;
    changed.wait (l, [this] { return ! tableLockModelled || (! tableExclusive && tableSharers == 0); });
    --tableExclusiveWaiters;

    if (! tableLockModelled)
    {
        changed.notify_all();
        return false;
    }

    tableExclusive = true;
    return true;
}

void EmulatedHidraw::releaseTableShared()
{
    // Called whenever the take returned true, even if the model was switched off since; otherwise
    // the count would stay up and block exclusive takers once it is on again.
    --tableSharers;
    changed.notify_all();
}

void EmulatedHidraw::releaseTableExclusive()
{
    tableExclusive = false;
    changed.notify_all();
}

void EmulatedHidraw::setTableLockModelled (bool modelled)
{
    std::lock_guard<std::mutex> l (lock);
    tableLockModelled = modelled;
    changed.notify_all();
}

void EmulatedHidraw::setWriteTimeout (double milliseconds)
{
    std::lock_guard<std::mutex> l (lock);
    writeTimeoutMs = std::max (0.0, milliseconds);
    changed.notify_all();
}

//==============================================================================
std::shared_ptr<EmulatedHidraw::Unit> EmulatedHidraw::unitLocked (juce::uint32 serial)
{
    auto it = units.find (serial);
    return it != units.end() ? it->second : nullptr;
}

void EmulatedHidraw::reset()
{
    std::lock_guard<std::mutex> l (lock);

    for (auto& entry : units)
    {
        // Blocked writes now end with ENODEV, and reads with EIO once their queues are empty.
        // Files stay in their map until closed and, through their nodes, keep the unit alive after
        // units is cleared.
        entry.second->writesStalled = false;
        unplugLocked (*entry.second);
    }

    units.clear();
    wallClockOffset.store (0);

    // Calls that hold the table lock let go of it when they return.
    tableLockModelled = false;
    writeTimeoutMs = 0.0;
    changed.notify_all();
}

void EmulatedHidraw::plug (juce::uint32 serial, juce::uint8 firmwareByte)
{
    std::lock_guard<std::mutex> l (lock);
    // A serial number seen since the last reset gets its old unit back, with its state and
    // counters; firmwareByte then has no effect.
    auto& unit = units[serial];

    if (unit == nullptr)
    {
        unit = std::make_shared<Unit>();
        unit->unit = std::make_shared<SimulatedHidUnit> (serial, firmwareByte);
    }

    if (unit->node != nullptr)
        return;

    // With 100 and 102 in use, the new node gets 101.
    int minor = firstMinor;

    while (nodes.count (minor) != 0)
        ++minor;

    // A new node for each plugging: files left from an earlier one keep their own node, marked
    // gone, even when the number is the same again.
    auto node = std::make_shared<Node>();
    node->minor = minor;
    node->owner = unit;
    unit->node = node;
    nodes[minor] = node;
    anyUnits.store (true, std::memory_order_release);
    changed.notify_all();
}

void EmulatedHidraw::unplug (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);

    if (auto unit = unitLocked (serial))
        unplugLocked (*unit);
}

void EmulatedHidraw::unplugLocked (Unit& unit)
{
    // Emptying unit.node makes a second unplug do nothing and breaks the circle of shared pointers
    // between unit and node, which would keep both alive.
    auto node = std::move (unit.node);

    if (node == nullptr)
        return;

    node->gone = true;
    nodes.erase (node->minor);

    if (node->openFiles > 0)
        unit.unit->close();

    changed.notify_all();
}

std::shared_ptr<SimulatedHidUnit> EmulatedHidraw::findUnit (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    return unit != nullptr ? unit->unit : nullptr;
}

int EmulatedHidraw::getNumOpens (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    return unit != nullptr ? unit->opens : 0;
}

int EmulatedHidraw::getNumOpenFiles (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    // Counts files on the current node: after an unplug it is 0, even if descriptors from before
    // are still open.
    return unit != nullptr && unit->node != nullptr ? unit->node->openFiles : 0;
}

void EmulatedHidraw::interruptWaits (juce::uint32 serial, int count)
{
    std::lock_guard<std::mutex> l (lock);

    if (auto unit = unitLocked (serial))
        unit->interrupts += count;

    changed.notify_all();
}

int EmulatedHidraw::getPendingInterrupts (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    return unit != nullptr ? unit->interrupts : 0;
}

void EmulatedHidraw::setWritesStalled (juce::uint32 serial, bool stalled)
{
    std::lock_guard<std::mutex> l (lock);

    if (auto unit = unitLocked (serial))
        unit->writesStalled = stalled;

    changed.notify_all();
}

void EmulatedHidraw::failDescriptorSizeQueries (juce::uint32 serial, int count)
{
    std::lock_guard<std::mutex> l (lock);

    if (auto unit = unitLocked (serial))
        unit->descriptorSizeFailures += count;
}

int EmulatedHidraw::getPendingDescriptorSizeFailures (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    return unit != nullptr ? unit->descriptorSizeFailures : 0;
}

int EmulatedHidraw::getNumBlockedWrites (juce::uint32 serial)
{
    std::lock_guard<std::mutex> l (lock);
    auto unit = unitLocked (serial);
    return unit != nullptr ? unit->blockedWrites : 0;
}

void EmulatedHidraw::notify()
{
    // With the lock held, a waiter has either not checked its condition yet or is already waiting,
    // so the wake-up is not lost.
    std::lock_guard<std::mutex> l (lock);
    changed.notify_all();
}
