#pragma once

#include "HidPlatform.h"
#include "HidReportDescriptor.h"
#include "HidapiCalls.h"
#include "HidapiReportWriter.h"

#include <vector>

/**
    The Linux back end: USB HID units through the kernel's hidraw nodes, by way
    of the hidraw library.

    Arrivals and removals are found by comparing one enumeration with the
    previous one, at most every enumerationIntervalMs, and at once when a read
    fails because the device has gone. Reports are read with a timeout that
    keeps each slice within its time. The report sizes come from the device's
    report descriptor; output reports get the report id byte hidraw wants in
    front and are written by the device's own HidapiReportWriter, so a unit
    that does not take them holds up neither the reads nor the other units.
    An open device thus has two handles, one for each direction.
    A device is not opened while a writer of its node's last opening (of this
    back end or an earlier one) is still in a write, since the open would wait
    behind that write in the kernel: openDevice fails with stillClosing instead.

    Closing a device or the whole back end never waits for a write: the
    device's writer is stopped first and closes both handles itself once its
    write under way is done, since the kernel makes any close of the device's
    handles wait behind that write.
*/
class HidapiHidPlatform : public HidPlatform
{
public:
    static constexpr int defaultEnumerationIntervalMs = 200;

    /** Enumerates on the first slice and then at most every enumerationIntervalMs (0: every slice). */
    explicit HidapiHidPlatform (std::unique_ptr<HidapiCalls> calls,
                                int enumerationIntervalMs = defaultEnumerationIntervalMs);
    ~HidapiHidPlatform() override;

    bool open() override;
    void runSlice (int milliseconds) override;
    void close() override;

    bool isDevice (DeviceRef device) const override;
    bool openDevice (DeviceRef device) override;
    OpenError getOpenError (DeviceRef device) const override;
    void closeDevice (DeviceRef device) override;
    juce::var getProperty (DeviceRef device, const char* key) const override;
    void registerInputReportCallback (DeviceRef device, juce::uint8* buffer, long bufferSize,
                                      InputReportCallback callback, void* context) override;
    int setReport (DeviceRef device, ReportType type, juce::uint32 reportId,
                   const juce::uint8* data, long length) override;

private:
    struct Device
    {
        DeviceRef ref = 0;
        HidapiCalls::DeviceInfo info;
        HidapiCalls::Handle handle = HidapiCalls::noHandle;   ///< for reading
        std::unique_ptr<HidapiReportWriter> writer;
        int openError = 0;                  ///< errno of the last failed open
        bool waitsForWriter = false;        ///< the last open found a writer of its node still at work
        std::optional<HidReportDescriptor::Sizes> sizes;
        juce::uint8* buffer = nullptr;
        long bufferSize = 0;
        InputReportCallback callback = nullptr;
        void* context = nullptr;

        bool isOpen() const noexcept    { return handle != HidapiCalls::noHandle; }
        bool isReading() const noexcept { return isOpen() && callback != nullptr && buffer != nullptr && bufferSize > 0; }
    };

    Device* find (DeviceRef ref) const noexcept;
    bool enumerateDevices();
    bool readReports (int timeoutMs);
    bool readFrom (Device& device, int timeoutMs);
    void forget (DeviceRef ref);
    void closeHandles (Device& device);

    std::shared_ptr<HidapiCalls> calls;   ///< shared with the writers, which may outlive the back end
    const int enumerationInterval;
    bool isOpen = false, enumeratedOnce = false;
    juce::uint32 lastEnumeration = 0;
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<std::unique_ptr<HidapiReportWriter>> closingWriters;   ///< finishing a write before they close their handles
    DeviceRef nextRef = 1;
    size_t nextReader = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidapiHidPlatform)
};
