#pragma once

#include "HidapiCalls.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/**
    Sends the output reports of one open device on a thread of its own, through
    a handle of its own.

    The kernel's hidraw write returns only once the USB transfer is done, which
    for a unit that has stopped taking reports means seconds. Written here, such
    a unit holds up only its own later reports: never the reads of the HID
    thread, nor any other unit. Until its thread has stopped and its last write
    has returned, the device's node counts as being written (isNodeBeingWritten),
    so that the node is not opened again behind a write the kernel holds up.

    At most maxWaiting reports wait. A report of zero bytes only is a keep-alive:
    it carries no value, so it waits only when no other keep-alive does and
    never takes the place of a report that waits. Any other report, when the
    queue is full, pushes out the waiting keep-alive or else the oldest, since
    the unit link sends every value again until the unit shows it. Posting
    never waits and allocates nothing.
*/
class HidapiReportWriter
{
public:
    static constexpr int maxWaiting = 8;

    /** Starts the thread; the writer owns handle, an open file of the node at
        nodePath, from now on and closes it when it ends. */
    HidapiReportWriter (std::shared_ptr<HidapiCalls> calls, HidapiCalls::Handle handle,
                        const std::string& nodePath, size_t maxReportBytes);

    /** Ends the thread, waiting for the write under way. */
    ~HidapiReportWriter();

    /** Queues one report, its report id byte first; false when it is longer than
        maxReportBytes or the writer is stopping. A keep-alive that finds no room,
        or another keep-alive waiting, is left out and still counts as sent. */
    bool post (const juce::uint8* data, size_t size);

    /** Asks the thread to end once the write under way is done, dropping what waits,
        and returns at once. The thread then closes its own handle and, when given,
        the device's other handle too: the kernel would make a close of any of the
        device's handles wait behind the write. */
    void stop (HidapiCalls::Handle otherHandle = HidapiCalls::noHandle);

    /** True once the thread has closed its handles: destroying the writer no longer waits. */
    bool hasFinished() const noexcept    { return finished.load(); }

    /** Reports pushed out of the queue by newer ones so far. */
    int getNumDropped() const;

    /** Keeps a stopped writer until its thread has ended, so that whoever stops it
        never waits for a write the kernel holds up. Writers still in a write when
        the program (or the plug-in's library) is unloaded are waited for then,
        so no thread runs code or touches memory that is gone. */
    static void retire (std::unique_ptr<HidapiReportWriter> writer);

    /** True while a writer of the node, anywhere in the process, has not ended its
        work: from its start until it has been stopped and its last write has
        returned. A stopped one is then in a write the kernel holds up, and an open
        of any hidraw node would wait behind that write, holding up the other
        units' writes behind the open. Any thread. */
    static bool isNodeBeingWritten (const std::string& nodePath);

private:
    void run();
    void removeWaiting (int index);

    static bool isKeepAlive (const juce::uint8* data, size_t size) noexcept;

    const std::shared_ptr<HidapiCalls> calls;
    const HidapiCalls::Handle handle;
    const std::string node;
    const size_t maxBytes;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::vector<std::vector<juce::uint8>> slots;    ///< a ring of maxWaiting reports, sized once
    int first = 0, waiting = 0, dropped = 0;
    int keepAliveIndex = -1;                        ///< the waiting keep-alive's place in the queue, or -1
    bool stopping = false;
    HidapiCalls::Handle otherHandleToClose = HidapiCalls::noHandle;
    std::atomic<bool> finished { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidapiReportWriter)
};
