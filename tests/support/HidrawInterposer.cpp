// The library calls the hidraw emulation stands in for. Preloaded, these
// definitions come before the C library's and libudev's for every object of the
// process, the plug-in bundle included; each call that is not about an emulated
// unit goes on to the system's own function.
#undef _FORTIFY_SOURCE

#include "EmulatedHidraw.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <libudev.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

// Gives a definition the unmangled, exported name that the dynamic linker binds callers to. With a
// hidden or mangled name, preloading would replace nothing.
#define QV_INTERPOSED extern "C" __attribute__ ((visibility ("default")))

namespace
{
    /** The next definition of a function after this library's: the system's. */
    template <typename Function>
    Function systemFunction (const char* name)
    {
        // RTLD_NEXT begins the search after this library. A default lookup would find the
        // definition in here, which would then call itself without end.
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    // Each place that uses the macro has its own lambda and so its own static pointer, looked up
    // on first use and then kept. The type and the name string both come from the one argument, so
    // they cannot disagree.
    #define QV_SYSTEM(name) ([] { static const auto f = systemFunction<decltype (&::name)> (#name); return f; }())

    /** A memory file holding text, as a sysfs file opened for reading would. */
    int openText (const std::string& text)
    {
        const auto fd = memfd_create ("qv-emulated-sysfs", MFD_CLOEXEC);

        // pwrite leaves the file position at 0, so the caller's first read starts at the beginning
        // of the text; a plain write would leave it at the end. A short write counts as a failure.
        if (fd >= 0 && pwrite (fd, text.data(), text.size(), 0) != (ssize_t) text.size())
        {
            // Goes straight to the system's close rather than through the definition below.
            QV_SYSTEM (close) (fd);
            return -1;
        }

        return fd;
    }

    // An empty result means the path is not emulated and the caller asks the system. A value is
    // the final answer, even when it is -1.
    std::optional<int> openEmulated (const char* path)
    {
        if (! EmulatedHidraw::hasUnits())
            return std::nullopt;

        if (auto text = EmulatedHidraw::get().readSysfsFile (path))
            return openText (*text);

        return EmulatedHidraw::get().open (path);
    }

    // Serves fopen and fopen64, which hand in their own system function. Only emulated sysfs files
    // are answered here; other paths go to that function.
    FILE* fopenEmulated (const char* path, const char* mode, FILE* (*system) (const char*, const char*))
    {
        if (EmulatedHidraw::hasUnits())
        {
            if (auto text = EmulatedHidraw::get().readSysfsFile (path))
            {
                const auto fd = openText (*text);
                return fd >= 0 ? fdopen (fd, mode) : nullptr;
            }
        }

        return system (path, mode);
    }

    mode_t modeArgument (int flags, va_list& args)
    {
        return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (args, int) : 0;
    }

    void shiftWallClock (timespec* t)
    {
        const auto offset = EmulatedHidraw::getWallClockOffset();

        if (offset == 0 || t == nullptr)
            return;

        // Adding in nanoseconds lets the division carry or borrow seconds. With 10 s and 200000000
        // ns, an offset of -1500 ms gives 8700000000 ns, which splits into 8 s and 700000000 ns.
        auto ns = (juce::int64) t->tv_sec * 1000000000 + t->tv_nsec + offset * 1000000;
        t->tv_sec = (time_t) (ns / 1000000000);
        t->tv_nsec = (long) (ns % 1000000000);
    }
}

//==============================================================================
QV_INTERPOSED int open (const char* path, int flags, ...)
{
    va_list args;
    va_start (args, flags);
    const auto mode = modeArgument (flags, args);
    va_end (args);

    if (auto fd = openEmulated (path))
        return *fd;

    // The mode can be passed along in any case, as the system ignores it when the flags create no
    // file.
    return QV_SYSTEM (open) (path, flags, mode);
}

// Programs built with large file support bind to this name instead of open, so both must be
// answered.
QV_INTERPOSED int open64 (const char* path, int flags, ...)
{
    va_list args;
    va_start (args, flags);
    const auto mode = modeArgument (flags, args);
    va_end (args);

    if (auto fd = openEmulated (path))
        return *fd;

    return QV_SYSTEM (open64) (path, flags, mode);
}

QV_INTERPOSED FILE* fopen (const char* path, const char* mode)
{
    return fopenEmulated (path, mode, QV_SYSTEM (fopen));
}

QV_INTERPOSED FILE* fopen64 (const char* path, const char* mode)
{
    return fopenEmulated (path, mode, QV_SYSTEM (fopen64));
}

QV_INTERPOSED int close (int fd)
{
    // While no emulated node is open, the emulation is not asked at all. An empty result means the
    // descriptor is not one of its own, and the call goes on to the system; read, write, poll and
    // ioctl follow the same pattern.
    if (EmulatedHidraw::hasOpenFiles())
        if (auto result = EmulatedHidraw::get().close (fd))
            return *result;

    return QV_SYSTEM (close) (fd);
}

QV_INTERPOSED ssize_t read (int fd, void* buffer, size_t size)
{
    if (EmulatedHidraw::hasOpenFiles())
        if (auto result = EmulatedHidraw::get().read (fd, buffer, size))
            return *result;

    return QV_SYSTEM (read) (fd, buffer, size);
}

QV_INTERPOSED ssize_t write (int fd, const void* data, size_t size)
{
    if (EmulatedHidraw::hasOpenFiles())
        if (auto result = EmulatedHidraw::get().write (fd, data, size))
            return *result;

    return QV_SYSTEM (write) (fd, data, size);
}

QV_INTERPOSED int poll (pollfd* fds, nfds_t numFds, int timeoutMs)
{
    if (EmulatedHidraw::hasOpenFiles())
        if (auto result = EmulatedHidraw::get().poll (fds, numFds, timeoutMs))
            return *result;

    return QV_SYSTEM (poll) (fds, numFds, timeoutMs);
}

QV_INTERPOSED int ioctl (int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start (args, request);
    auto* argument = va_arg (args, void*);
    va_end (args);

    if (EmulatedHidraw::hasOpenFiles())
        if (auto result = EmulatedHidraw::get().ioctl (fd, request, argument))
            return *result;

    return QV_SYSTEM (ioctl) (fd, request, argument);
}

QV_INTERPOSED int clock_gettime (clockid_t clock, timespec* t) noexcept
{
    const auto result = QV_SYSTEM (clock_gettime) (clock, t);

    // Only the wall clocks are shifted. CLOCK_MONOTONIC keeps its true value, so timeouts measured
    // with it are not disturbed when a test sets the time back.
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        shiftWallClock (t);

    return result;
}

QV_INTERPOSED int gettimeofday (timeval* tv, void* tz) noexcept
{
    const auto result = QV_SYSTEM (gettimeofday) (tv, tz);

    if (result == 0 && tv != nullptr && EmulatedHidraw::getWallClockOffset() != 0)
    {
        // Goes through a timespec so that both time calls share one shift. The offset is in whole
        // milliseconds, so converting to nanoseconds and back loses nothing: 250000 us become
        // 250000000 ns.
        timespec t { tv->tv_sec, (long) tv->tv_usec * 1000 };
        shiftWallClock (&t);
        tv->tv_sec = t.tv_sec;
        tv->tv_usec = (suseconds_t) (t.tv_nsec / 1000);
    }

    return result;
}

//==============================================================================
// udev: the "hidraw" enumeration lists the emulated nodes first, then the
// system's; the emulated devices and their parents are objects of our own,
// told apart from libudev's by their addresses.
namespace
{
    struct FakeListEntry
    {
        std::string name;
        // The next emulated entry, or for the last one the first entry of the system's list, which
        // is null when that list is empty.
        udev_list_entry* next = nullptr;
    };

    // Stands for a node or for one of its parents. A node owns its parents through the three
    // slots, which stay empty until asked for; a parent leaves its own slots empty.
    struct FakeDevice
    {
        std::string syspath, devnode, serial;
        std::map<std::string, std::string> attributes;
        std::unique_ptr<FakeDevice> hid, usbDevice, usbInterface;
        bool isParent = false;
    };

    struct UdevFakes
    {
        std::mutex lock;
        // Addresses of the live list entries and devices. An address must leave the set before its
        // memory is freed, or a libudev object later placed there would be taken for one of ours.
        std::set<const void*> objects;
        std::set<udev_enumerate*> hidrawEnumerations;
        std::map<udev_enumerate*, std::vector<std::unique_ptr<FakeListEntry>>> entries;
    };

    UdevFakes& fakes()
    {
        static auto* f = new UdevFakes();   // never destroyed, like the emulation itself
        return *f;
    }

    // Compares the address only and does not look into the object, so a libudev pointer can be
    // tested too. The set does not record which kind an address is: Type has to follow from the
    // udev function that was called.
    template <typename Type>
    Type* findFake (const void* object)
    {
        if (object == nullptr || ! EmulatedHidraw::hasUnits())
            return nullptr;

        auto& f = fakes();
        std::lock_guard<std::mutex> l (f.lock);
        return f.objects.count (object) != 0 ? static_cast<Type*> (const_cast<void*> (object)) : nullptr;
    }

    // The caller must hold the lock of fakes(), which is not taken here. Covers the device and
    // those parents that were made.
    void forgetFakeDevice (FakeDevice& d)
    {
        for (auto* part : { &d, d.hid.get(), d.usbDevice.get(), d.usbInterface.get() })
            if (part != nullptr)
                fakes().objects.erase (part);
    }

    // Makes the parent on the first request and returns the same object afterwards, so pointers to
    // its strings last as long as the child. It takes the lock of fakes() itself, so the caller
    // must not hold it.
    FakeDevice* makeParent (std::unique_ptr<FakeDevice>& slot, std::string syspath,
                            std::map<std::string, std::string> attributes)
    {
        if (slot == nullptr)
        {
            slot = std::make_unique<FakeDevice>();
            slot->syspath = std::move (syspath);
            slot->attributes = std::move (attributes);
            slot->isParent = true;
            std::lock_guard<std::mutex> l (fakes().lock);
            fakes().objects.insert (slot.get());
        }

        return slot.get();
    }

    // Cuts one path component per level: "/a/b/c/d" with 2 levels gives "/a/b".
    std::string parentPath (const std::string& path, int levels)
    {
        auto p = path;

        for (int i = 0; i < levels; ++i)
            p = p.substr (0, p.find_last_of ('/'));

        return p;
    }
}

QV_INTERPOSED int udev_enumerate_add_match_subsystem (udev_enumerate* e, const char* subsystem)
{
    // Marks the enumeration so that its list gets the emulated nodes. The match is still passed on
    // below, which keeps the system's own nodes in the list.
    if (EmulatedHidraw::hasUnits() && subsystem != nullptr && std::strcmp (subsystem, "hidraw") == 0)
    {
        std::lock_guard<std::mutex> l (fakes().lock);
        fakes().hidrawEnumerations.insert (e);
    }

    return QV_SYSTEM (udev_enumerate_add_match_subsystem) (e, subsystem);
}

QV_INTERPOSED udev_list_entry* udev_enumerate_get_list_entry (udev_enumerate* e)
{
    auto* first = QV_SYSTEM (udev_enumerate_get_list_entry) (e);

    if (! EmulatedHidraw::hasUnits())
        return first;

    auto& f = fakes();
    // Fetched before the lock is taken, so the lock is not held during a call into the emulation.
    const auto nodes = EmulatedHidraw::get().getNodes();
    std::lock_guard<std::mutex> l (f.lock);

    if (f.hidrawEnumerations.count (e) == 0)
        return first;

    auto& list = f.entries[e];

    // Each call builds the list anew, so entries from an earlier call on the same enumeration are
    // no longer valid.
    for (auto& old : list)
        f.objects.erase (old.get());

    list.clear();

    // Walks backwards because each entry is put in front of the list. With nodes A and B and a
    // system list starting at S, B points to S, then A points to B, and A is returned.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    {
        auto entry = std::make_unique<FakeListEntry>();
        entry->name = it->syspath;
        entry->next = first;
        first = reinterpret_cast<udev_list_entry*> (entry.get());
        f.objects.insert (entry.get());
        list.push_back (std::move (entry));
    }

    return first;
}

QV_INTERPOSED udev_list_entry* udev_list_entry_get_next (udev_list_entry* entry)
{
    if (auto* fake = findFake<FakeListEntry> (entry))
        return fake->next;

    return QV_SYSTEM (udev_list_entry_get_next) (entry);
}

QV_INTERPOSED const char* udev_list_entry_get_name (udev_list_entry* entry)
{
    if (auto* fake = findFake<FakeListEntry> (entry))
        return fake->name.c_str();

    return QV_SYSTEM (udev_list_entry_get_name) (entry);
}

QV_INTERPOSED udev_enumerate* udev_enumerate_unref (udev_enumerate* e)
{
    auto* result = QV_SYSTEM (udev_enumerate_unref) (e);

    if (result == nullptr && e != nullptr && EmulatedHidraw::hasUnits())
    {
        auto& f = fakes();
        std::lock_guard<std::mutex> l (f.lock);

        // The addresses go first, since erasing the list below frees the entries.
        for (auto& entry : f.entries[e])
            f.objects.erase (entry.get());

        f.entries.erase (e);
        // A later enumeration may be allocated at the same address and must not pass for a hidraw
        // one.
        f.hidrawEnumerations.erase (e);
    }

    return result;
}

QV_INTERPOSED udev_device* udev_device_new_from_syspath (udev* u, const char* syspath)
{
    if (syspath != nullptr && EmulatedHidraw::hasUnits())
    {
        if (auto node = EmulatedHidraw::get().findNode (syspath))
        {
            // Belongs to the caller, as a libudev device would, and is deleted by
            // udev_device_unref().
            auto* d = new FakeDevice();
            d->syspath = node->syspath;
            d->devnode = node->devnode;
            d->serial = node->serial;
            d->attributes["uevent"] = node->uevent;

            // Registered once it is filled in, as from here on the other calls recognise it.
            std::lock_guard<std::mutex> l (fakes().lock);
            fakes().objects.insert (d);
            return reinterpret_cast<udev_device*> (d);
        }
    }

    return QV_SYSTEM (udev_device_new_from_syspath) (u, syspath);
}

QV_INTERPOSED const char* udev_device_get_syspath (udev_device* device)
{
    if (auto* fake = findFake<FakeDevice> (device))
        return fake->syspath.c_str();

    return QV_SYSTEM (udev_device_get_syspath) (device);
}

QV_INTERPOSED const char* udev_device_get_devnode (udev_device* device)
{
    // Parents are made without a device node and give null here, as libudev does for a device that
    // has none.
    if (auto* fake = findFake<FakeDevice> (device))
        return fake->devnode.empty() ? nullptr : fake->devnode.c_str();

    return QV_SYSTEM (udev_device_get_devnode) (device);
}

QV_INTERPOSED const char* udev_device_get_sysattr_value (udev_device* device, const char* name)
{
    if (auto* fake = findFake<FakeDevice> (device))
    {
        // A null name and an unknown attribute both give null. The string returned belongs to the
        // device and ends with it.
        auto it = name != nullptr ? fake->attributes.find (name) : fake->attributes.end();
        return it != fake->attributes.end() ? it->second.c_str() : nullptr;
    }

    return QV_SYSTEM (udev_device_get_sysattr_value) (device, name);
}

QV_INTERPOSED udev_device* udev_device_get_parent_with_subsystem_devtype (udev_device* device, const char* subsystem,
                                                                          const char* devtype)
{
    auto* fake = findFake<FakeDevice> (device);

    if (fake == nullptr)
        return QV_SYSTEM (udev_device_get_parent_with_subsystem_devtype) (device, subsystem, devtype);

    // The chain ends after one step: a parent has no parents of its own here.
    if (fake->isParent || subsystem == nullptr)
        return nullptr;

    // A missing devtype becomes an empty string, so "usb" without one matches no branch and gives
    // null. For "hid" the devtype is not looked at.
    const std::string s (subsystem), t (devtype != nullptr ? devtype : "");
    const auto uevent = fake->attributes["uevent"];
    FakeDevice* parent = nullptr;

    // In sysfs a node's path ends in USB device, interface, HID device, "hidraw" and the node's
    // name. Cutting 2 levels thus leaves the HID device, 3 the interface and 4 the USB device.
    if (s == "hid")
        parent = makeParent (fake->hid, parentPath (fake->syspath, 2), { { "uevent", uevent } });
    else if (s == "usb" && t == "usb_device")
        parent = makeParent (fake->usbDevice, parentPath (fake->syspath, 4),
                             { { "manufacturer", "Quorvane" }, { "product", "QV HRN" }, { "bcdDevice", "0106" },
                               { "serial", fake->serial } });
    else if (s == "usb" && t == "usb_interface")
        parent = makeParent (fake->usbInterface, parentPath (fake->syspath, 3), { { "bInterfaceNumber", "00" } });

    return reinterpret_cast<udev_device*> (parent);
}

QV_INTERPOSED udev_device* udev_device_unref (udev_device* device)
{
    if (auto* fake = findFake<FakeDevice> (device))
    {
        // Parents belong to their child, as libudev's do.
        if (! fake->isParent)
        {
            {
                // Taken out of the set under the lock and deleted after it, so no other call can
                // still find the address once the memory is freed. The parents go with the device,
                // and pointers to them or their strings end here.
                std::lock_guard<std::mutex> l (fakes().lock);
                forgetFakeDevice (*fake);
            }

            delete fake;
        }

        return nullptr;
    }

    return QV_SYSTEM (udev_device_unref) (device);
}
