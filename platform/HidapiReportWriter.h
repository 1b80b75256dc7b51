#pragma once

#include "HidapiCalls.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

/**
    Sends the output reports of one open device on a thread of its own, through
    a handle of its own.

    The kernel's hidraw write returns only once the USB transfer is done, which
    for a unit that has stopped taking reports means seconds. Written here, such
    a unit holds up only its own later reports: never the reads of the HID
    thread, nor any other unit.

    At most maxWaiting reports wait; a newer one pushes the oldest out, since
    the unit link sends every value again until the unit shows it. Posting never
    waits and allocates nothing.
*/
class HidapiReportWriter
{
public:
    static constexpr int maxWaiting = 8;

    /** Starts the thread; the writer owns handle from now on and closes it when it ends. */
    HidapiReportWriter (HidapiCalls& calls, HidapiCalls::Handle handle, size_t maxReportBytes);

    /** Ends the thread, waiting for the write under way. */
    ~HidapiReportWriter();

    /** Queues one report, its report id byte first; false when it is longer than maxReportBytes. */
    bool post (const juce::uint8* data, size_t size);

    /** Asks the thread to close the handle and end once the write under way is done,
        dropping what waits; returns at once. */
    void stop();

    /** True once the thread has closed the handle: destroying the writer no longer waits. */
    bool hasFinished() const noexcept    { return finished.load(); }

    /** Reports pushed out of the queue by newer ones so far. */
    int getNumDropped() const;

private:
    void run();

    HidapiCalls& calls;
    const HidapiCalls::Handle handle;
    const size_t maxBytes;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::vector<std::vector<juce::uint8>> slots;    ///< a ring of maxWaiting reports, sized once
    int first = 0, waiting = 0, dropped = 0;
    bool stopping = false;
    std::atomic<bool> finished { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidapiReportWriter)
};
