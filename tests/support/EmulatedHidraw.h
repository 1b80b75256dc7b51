#pragma once

#include "SimulatedHidUnit.h"

#include <poll.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/**
    The kernel's side of the hidraw emulation: simulated units plugged into
    emulated hidraw nodes (/dev/hidrawN, N from firstMinor on, the lowest free
    number as the kernel gives them), the sysfs files that describe each node,
    and the files opened on the nodes.

    Its system calls stand in for the calls of the same names and answer
    nothing (an empty optional) when the path or the file descriptor is not an
    emulated one, so that the caller passes the call on to the system. They
    behave as hidraw does: a node opens unless its unit refuses (EACCES for a
    node without the udev rule), every open file receives each input report in
    a queue of its own, poll says when one waits and reports a removal with
    POLLHUP and POLLERR, read takes one report, write hands an output report to
    the unit (without its report id byte) and fails with ENODEV once the unit
    is gone. Blocking calls wait without holding the emulation's lock.

    A test may switch on the kernel's own locking of hidraw nodes: one lock for
    the whole table of nodes, taken shared by a write for as long as it lasts
    and exclusively by an open and a close, where a waiting exclusive taker
    holds back every later shared one. A write may also be given a time after
    which it fails with ETIMEDOUT, as the kernel gives up a USB transfer that
    does not complete.

    A node's file descriptor is a real one (an eventfd nobody reads), so no
    other file of the process can have its number.
*/
class EmulatedHidraw
{
public:
    static EmulatedHidraw& get();

    static constexpr int firstMinor = 100;

    /** True once a unit was plugged; until then no path or file is an emulated one. Any thread. */
    static bool hasUnits() noexcept;

    /** True while a node is open; until then no file descriptor is an emulated one. Any thread. */
    static bool hasOpenFiles() noexcept;

    //==============================================================================
    /** What udev tells about a plugged node. */
    struct NodeInfo
    {
        int minor = -1;
        std::string syspath, devnode, uevent, serial;
    };

    static std::string syspathOf (int minor);

    /** The plugged nodes, by number. */
    std::vector<NodeInfo> getNodes();

    /** The plugged node with this sysfs path, if any. */
    std::optional<NodeInfo> findNode (const std::string& syspath);

    /** The contents of a node's sysfs file "device/uevent" or "device/report_descriptor",
        by the node's own path or the one under /sys/class/hidraw; nothing for another path. */
    std::optional<std::string> readSysfsFile (const char* path);

    //==============================================================================
    std::optional<int> open (const char* path);
    std::optional<int> close (int fd);
    std::optional<ssize_t> read (int fd, void* buffer, size_t size);
    std::optional<ssize_t> write (int fd, const void* data, size_t size);
    std::optional<int> ioctl (int fd, unsigned long request, void* argument);

    /** Waits on emulated and other descriptors alike; nothing when none is emulated. */
    std::optional<int> poll (pollfd* fds, nfds_t numFds, int timeoutMs);

    //==============================================================================
    // What a test does (the control table forwards here).

    void reset();
    void plug (juce::uint32 serial, juce::uint8 firmwareByte);
    void unplug (juce::uint32 serial);

    /** The unit with this serial number, null when it was never plugged. */
    std::shared_ptr<SimulatedHidUnit> findUnit (juce::uint32 serial);

    int getNumOpens (juce::uint32 serial);
    int getNumOpenFiles (juce::uint32 serial);
    void interruptWaits (juce::uint32 serial, int count);
    int getPendingInterrupts (juce::uint32 serial);
    void setWritesStalled (juce::uint32 serial, bool stalled);
    int getNumBlockedWrites (juce::uint32 serial);
    void failDescriptorSizeQueries (juce::uint32 serial, int count);
    int getPendingDescriptorSizeFailures (juce::uint32 serial);

    /** Switches the kernel's table lock on or off (off after reset). */
    void setTableLockModelled (bool modelled);

    /** Milliseconds after which a write that waits fails with ETIMEDOUT; 0 (after reset): never. */
    void setWriteTimeout (double milliseconds);

    /** Wakes every wait, after a change made to a unit directly. */
    void notify();

    /** How far the wall clock (gettimeofday, CLOCK_REALTIME) is moved from the system's. Any thread. */
    static void setWallClockOffset (juce::int64 milliseconds) noexcept;
    static juce::int64 getWallClockOffset() noexcept;

private:
    EmulatedHidraw() = default;

    struct Node;

    /** One unit and what the test made of its system side; lives until reset. */
    struct Unit
    {
        std::shared_ptr<SimulatedHidUnit> unit;
        std::shared_ptr<Node> node;             ///< while plugged
        int opens = 0, interrupts = 0, blockedWrites = 0, descriptorSizeFailures = 0;
        bool writesStalled = false;
    };

    /** One plugging of a unit. */
    struct Node
    {
        int minor = -1;
        std::shared_ptr<Unit> owner;
        int openFiles = 0;
        bool gone = false, unplugAfterRead = false;
    };

    struct File
    {
        std::shared_ptr<Node> node;
        std::vector<std::vector<juce::uint8>> queue;
    };

    /** The kernel's table lock, each taken with the emulation's lock held and
        waited for without it; false when the model is off (then nothing is taken). */
    bool takeTableShared (std::unique_lock<std::mutex>&);
    bool takeTableExclusive (std::unique_lock<std::mutex>&);
    void releaseTableShared();
    void releaseTableExclusive();

    ssize_t writeLocked (std::unique_lock<std::mutex>&, Node&, const void* data, size_t size);

    std::shared_ptr<Unit> unitLocked (juce::uint32 serial);
    std::shared_ptr<File> fileLocked (int fd);
    void unplugLocked (Unit&);
    void collectReportsLocked (Node&);
    NodeInfo infoLocked (const Node&) const;

    std::mutex lock;
    std::condition_variable changed;
    std::map<juce::uint32, std::shared_ptr<Unit>> units;
    std::map<int, std::shared_ptr<Node>> nodes;
    std::map<int, std::shared_ptr<File>> files;

    bool tableLockModelled = false;
    int tableSharers = 0, tableExclusiveWaiters = 0;
    bool tableExclusive = false;
    double writeTimeoutMs = 0.0;
};
