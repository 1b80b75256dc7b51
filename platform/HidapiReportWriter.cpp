#include "HidapiReportWriter.h"

#include <pthread.h>

HidapiReportWriter::HidapiReportWriter (HidapiCalls& c, HidapiCalls::Handle h, size_t maxReportBytes)
    : calls (c), handle (h), maxBytes (maxReportBytes), slots ((size_t) maxWaiting)
{
    for (auto& slot : slots)
        slot.reserve (maxBytes);

    thread = std::thread ([this] { run(); });
    pthread_setname_np (thread.native_handle(), "HID writer");
}

HidapiReportWriter::~HidapiReportWriter()
{
    stop();

    if (thread.joinable())
        thread.join();
}

bool HidapiReportWriter::post (const juce::uint8* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxBytes)
        return false;

    {
        const std::lock_guard<std::mutex> l (lock);

        if (stopping)
            return false;

        if (waiting == maxWaiting)
        {
            first = (first + 1) % maxWaiting;
            --waiting;
            ++dropped;
        }

        slots[(size_t) ((first + waiting) % maxWaiting)].assign (data, data + size);
        ++waiting;
    }

    wake.notify_one();
    return true;
}

void HidapiReportWriter::stop()
{
    {
        const std::lock_guard<std::mutex> l (lock);
        stopping = true;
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

    for (;;)
    {
        {
            std::unique_lock<std::mutex> l (lock);
            wake.wait (l, [this] { return stopping || waiting > 0; });

            if (stopping)
                break;

            report.assign (slots[(size_t) first].begin(), slots[(size_t) first].end());
            first = (first + 1) % maxWaiting;
            --waiting;
        }

        // A report the device did not take is not tried again: the unit link
        // sends values again until the unit shows them, and a device that has
        // gone is found by the reads.
        calls.write (handle, report.data(), report.size());
    }

    calls.close (handle);
    finished.store (true);
}
