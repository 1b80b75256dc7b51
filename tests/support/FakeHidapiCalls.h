#pragma once

#include <HidapiCalls.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <mutex>

/**
    Stands in for the hidraw library under the hidraw back end. A test attaches
    and detaches devices by path, queues what reads return (reports, read
    errors) and reads back what was written. makeCalls() gives the object the
    back end owns; the test keeps this one. Thread-safe.
*/
class FakeHidapiCalls
{
public:
    FakeHidapiCalls();

    /** The calls object for a back end; it shares this fake's devices. */
    std::unique_ptr<HidapiCalls> makeCalls();

    /** A report descriptor of one vendor-defined report each way. */
    static std::vector<juce::uint8> unitDescriptor (int inputBytes = 64, int outputBytes = 64, int reportId = 0);

    //==============================================================================
    void attach (const std::string& path, juce::uint16 vendorId, juce::uint16 productId,
                 std::vector<juce::uint8> descriptor = unitDescriptor(), const std::wstring& serial = L"");
    void detach (const std::string& path);

    void setInitFails (bool fails);
    /** Opens of the device fail, with this errno. */
    void setOpenFails (const std::string& path, bool fails, int error = EIO);

    /** What the next reads of the device return, in order: reports, or a read error. */
    void queueRead (const std::string& path, std::vector<juce::uint8> report);
    void queueReadError (const std::string& path);

    /** Reads with nothing queued call this (bytes written, 0 for nothing, -1 for an error). */
    void setReadSource (const std::string& path, std::function<int (unsigned char*, size_t)> source);

    /** Writes the device takes are also handed to this, report id byte first (a unit behind the node). */
    void setWriteSink (const std::string& path, std::function<void (const unsigned char*, size_t)> sink);

    /** When set, reads that find nothing and sleeps really wait (for tests with a running thread). */
    void setRealWaits (bool wait);

    /** While set, writes to the device wait (as to a unit that takes no report), until
        cleared or the device is detached. */
    void setWritesBlock (const std::string& path, bool block);
    int getNumBlockedWrites (const std::string& path) const;

    /** Waits until the condition holds (writes and closes may come from another
        thread); false after the timeout. */
    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 2000) const;

    //==============================================================================
    std::vector<std::vector<juce::uint8>> getWrites (const std::string& path) const;
    bool isOpen (const std::string& path) const;
    int getNumEnumerations() const;
    int getNumOpenHandles() const;

    /** Timeouts asked for by reads, in order. */
    std::vector<int> getReadTimeouts() const;

    struct State;

    /** Runs the device layers made while it lives on the hidraw back end over this fake. */
    struct ScopedBackEnd
    {
        explicit ScopedBackEnd (FakeHidapiCalls& fake, int enumerationIntervalMs = 20);
        ~ScopedBackEnd();
    };

private:
    std::shared_ptr<State> state;
};
