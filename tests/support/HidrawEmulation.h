#pragma once

#include <cstdint>
#include <dlfcn.h>

/**
    The control table of the hidraw emulation library (libqv_hidraw_emulation.so).

    A test program started with the library in LD_PRELOAD sees emulated units
    wherever a program looks for USB HID devices through udev and the kernel's
    hidraw nodes: in udev's "hidraw" enumeration with their parent "hid" and
    "usb_device" attributes, with a report descriptor in sysfs, and as device
    nodes that open, answer the hidraw ioctls, deliver input reports to poll and
    read and take output reports through write. Everything else passes through
    to the system. Each unit is a simulated unit of the tests (its front panel,
    report rhythm and the way it answers output reports), known by its serial
    number; the table plugs and pulls units, turns their knobs and reads what
    the plug-in sent them, and makes the system misbehave the way a real one
    can: a node the user may not open, a wait interrupted by a signal, a unit
    that does not take its output reports, a node whose ioctls fail just after
    it opened, a wall clock set back, and the kernel's locking of its nodes with
    the timeout of a stalled write.

    The table is looked up at run time (qvtest::findHidrawEmulation) so that the
    test program links nothing of the library.
*/
extern "C"
{
struct QvHidrawEmulation
{
    /** Unplugs and forgets every unit, releases every stalled write, puts the wall
        clock right and switches the kernel's lock and the write timeout off. */
    void (*reset)();

    /** Plugs the unit in (again), making it first if this serial number is new. */
    void (*plug) (uint32_t serial, uint8_t firmwareByte);
    void (*unplug) (uint32_t serial);

    /** Sends the unit's frame every interval while a node of it is open; 0 only on request. */
    void (*setReportInterval) (uint32_t serial, double milliseconds);

    /** A front-panel change: the byte at offset of the frame the unit reports. */
    void (*setPanelByte) (uint32_t serial, int offset, uint8_t value);
    int (*getPanelByte) (uint32_t serial, int offset);

    /** Output reports the unit took, oldest first, without the report id byte. */
    int (*getNumReceivedReports) (uint32_t serial);

    /** Copies report index into bytes; its length, or -1 when there is none. */
    int (*getReceivedReport) (uint32_t serial, int index, uint8_t* bytes, int capacity);
    void (*clearReceivedReports) (uint32_t serial);

    /** Its node refuses to open with EACCES, as a node without the udev rule does. */
    void (*setAccessDenied) (uint32_t serial, int denied);

    /** Report sizes its descriptor declares; anything but 64 and 64 is not the unit's. */
    void (*setReportSizes) (uint32_t serial, int inputBytes, int outputBytes);

    /** open() calls on its nodes so far, refused ones included, and how many are open now. */
    int (*getNumOpens) (uint32_t serial);
    int (*getNumOpenFiles) (uint32_t serial);

    /** The next count waits (poll) on its nodes end with EINTR, as when a signal arrives. */
    void (*interruptWaits) (uint32_t serial, int count);
    int (*getPendingInterrupts) (uint32_t serial);

    /** While stalled, writes to its nodes block (until released or unplugged). */
    void (*setWritesStalled) (uint32_t serial, int stalled);
    int (*getNumBlockedWrites) (uint32_t serial);

    /** Moves the wall clock (gettimeofday, CLOCK_REALTIME) by this many milliseconds; monotonic clocks stay. */
    void (*setWallClockOffset) (int64_t milliseconds);

    /** The next count descriptor-size queries (the HIDIOCGRDESCSIZE ioctl) on its open
        nodes fail with ENODEV, as when the unit is pulled out just after an open. */
    void (*failDescriptorSizeQueries) (uint32_t serial, int count);
    int (*getPendingDescriptorSizeFailures) (uint32_t serial);

    /** The kernel's lock of its table of hidraw nodes, off until switched on (and
        after reset): a write holds it shared while it lasts, an open or a close
        takes it exclusively, and once an exclusive taker waits, later shared
        takers wait behind it. So while a write is stalled, an open or close of
        any node waits for it, and the other nodes' writes behind that. */
    void (*setKernelTableLock) (int on);

    /** A write that waits fails with ETIMEDOUT after this many milliseconds, as the
        kernel gives up a transfer the unit does not take; 0 (after reset): it waits on. */
    void (*setWriteTimeout) (double milliseconds);
};

/** The library's one entry point besides the calls it stands in for. */
const QvHidrawEmulation* qvHidrawEmulation();
}

namespace qvtest
{
/** The emulation preloaded into this process, or null when it is not there. */
inline const QvHidrawEmulation* findHidrawEmulation()
{
    using Entry = const QvHidrawEmulation* (*)();
    auto entry = reinterpret_cast<Entry> (dlsym (RTLD_DEFAULT, "qvHidrawEmulation"));
    return entry != nullptr ? entry() : nullptr;
}
} // namespace qvtest
