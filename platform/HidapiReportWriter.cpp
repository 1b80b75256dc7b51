#include "HidapiReportWriter.h"

#include <pthread.h>

#include <algorithm>

namespace
{
    /** Stopped writers whose thread may still be in a write. Its destructor runs when
        the program ends or the plug-in's library is unloaded, and waits for them. */
    struct RetiredWriters
    {
        std::mutex lock;
        std::vector<std::unique_ptr<HidapiReportWriter>> writers;
    };

    RetiredWriters& retiredWriters()
    {
        static RetiredWriters retired;
        return retired;
    }

    /** The node of every writer whose thread has not yet left its last write, one
        entry per writer. Made before any writer is retired, so it outlives the
        retired writers, whose threads leave it while the program ends. */
    struct NodesBeingWritten
    {
        std::mutex lock;
        std::vector<std::string> nodes;
    };

    NodesBeingWritten& nodesBeingWritten()
    {
        static NodesBeingWritten n;
        return n;
    }
}

//==============================================================================
HidapiReportWriter::HidapiReportWriter (std::shared_ptr<HidapiCalls> c, HidapiCalls::Handle h,
                                        const std::string& nodePath, size_t maxReportBytes)
    : calls (std::move (c)), handle (h), node (nodePath), maxBytes (maxReportBytes), slots ((size_t) maxWaiting)
{
    jassert (calls != nullptr);

    for (auto& slot : slots)
        slot.reserve (maxBytes);

    thread = std::thread ([this] { run(); });
    pthread_setname_np (thread.native_handle(), "HID writer");

    // The thread leaves the list only once stopped, which comes after this returns.
    auto& written = nodesBeingWritten();
    const std::lock_guard<std::mutex> l (written.lock);
    written.nodes.push_back (node);
}

HidapiReportWriter::~HidapiReportWriter()
{
    stop();

    if (thread.joinable())
        thread.join();
}

void HidapiReportWriter::retire (std::unique_ptr<HidapiReportWriter> writer)
{
    if (writer == nullptr)
        return;

    writer->stop();

    std::vector<std::unique_ptr<HidapiReportWriter>> ended;
    auto& retired = retiredWriters();

    {
        const std::lock_guard<std::mutex> l (retired.lock);
        auto& w = retired.writers;
        w.push_back (std::move (writer));

        // Those whose thread has ended go now; their destruction waits for nothing.
        const auto split = std::stable_partition (w.begin(), w.end(), [] (auto& r) { return ! r->hasFinished(); });
        std::move (split, w.end(), std::back_inserter (ended));
        w.erase (split, w.end());
    }
}

bool HidapiReportWriter::isNodeBeingWritten (const std::string& nodePath)
{
    auto& written = nodesBeingWritten();
    const std::lock_guard<std::mutex> l (written.lock);
    return std::find (written.nodes.begin(), written.nodes.end(), nodePath) != written.nodes.end();
}

//==============================================================================
bool HidapiReportWriter::isKeepAlive (const juce::uint8* data, size_t size) noexcept
{
    return std::all_of (data, data + size, [] (juce::uint8 b) { return b == 0; });
}

bool HidapiReportWriter::post (const juce::uint8* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxBytes)
        return false;

    const auto keepAlive = isKeepAlive (data, size);

    {
        const std::lock_guard<std::mutex> l (lock);

        if (stopping)
            return false;

        if (keepAlive && (keepAliveIndex >= 0 || waiting == maxWaiting))
            return true;

        if (waiting == maxWaiting)
        {
            removeWaiting (juce::jmax (0, keepAliveIndex));
            ++dropped;
        }

        slots[(size_t) ((first + waiting) % maxWaiting)].assign (data, data + size);

        if (keepAlive)
            keepAliveIndex = waiting;

        ++waiting;
    }

    wake.notify_one();
    return true;
}

void HidapiReportWriter::removeWaiting (int index)
{
    // Called with the lock held. The later reports move up one place, keeping
    // their order; swapping the slots keeps every slot's reserved room.
    if (index == 0)
        first = (first + 1) % maxWaiting;
    else
        for (int i = index; i + 1 < waiting; ++i)
            std::swap (slots[(size_t) ((first + i) % maxWaiting)], slots[(size_t) ((first + i + 1) % maxWaiting)]);

    --waiting;

    if (keepAliveIndex == index)
        keepAliveIndex = -1;
    else if (keepAliveIndex > index)
        --keepAliveIndex;
}

void HidapiReportWriter::stop (HidapiCalls::Handle otherHandle)
{
    {
        const std::lock_guard<std::mutex> l (lock);
        stopping = true;

        if (otherHandle != HidapiCalls::noHandle)
            otherHandleToClose = otherHandle;
    }

    wake.notify_one();
}

int HidapiReportWriter::getNumDropped() const
{
    const std::lock_guard<std::mutex> l (lock);
    return dropped;
}

void HidapiReportWriter::run()
{
    std::vector<juce::uint8> report;
    report.reserve (maxBytes);
    auto otherHandle = HidapiCalls::noHandle;

    for (;;)
    {
        {
            std::unique_lock<std::mutex> l (lock);
            wake.wait (l, [this] { return stopping || waiting > 0; });

            if (stopping)
            {
                otherHandle = otherHandleToClose;
                break;
            }

            report.assign (slots[(size_t) first].begin(), slots[(size_t) first].end());
            removeWaiting (0);
        }

        // A report the device did not take is not tried again: the unit link
        // sends values again until the unit shows them, and a device that has
        // gone is found by the reads.
        calls->write (handle, report.data(), report.size());
    }

    // The last write has returned: the node may be opened again.
    {
        auto& written = nodesBeingWritten();
        const std::lock_guard<std::mutex> l (written.lock);
        written.nodes.erase (std::find (written.nodes.begin(), written.nodes.end(), node));
    }

    calls->close (handle);

    if (otherHandle != HidapiCalls::noHandle)
        calls->close (otherHandle);

    finished.store (true);
}
