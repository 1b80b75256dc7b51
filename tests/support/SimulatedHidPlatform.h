#pragma once

#include <HidPlatform.h>

#include "SimulatedHidBus.h"

#include <map>

/**
    The HID back end of a SimulatedHidBus: reports the bus's units as they are
    plugged and pulled, opens them, hands their reports over and passes output
    reports to them. Runs on the device layer's thread like any back end.
*/
class SimulatedHidPlatform : public HidPlatform
{
public:
    explicit SimulatedHidPlatform (std::shared_ptr<SimulatedHidBus::State> bus);
    ~SimulatedHidPlatform() override;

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
        std::shared_ptr<SimulatedHidUnit> unit;
        bool open = false;
        juce::uint8* buffer = nullptr;
        long bufferSize = 0;
        InputReportCallback callback = nullptr;
        void* context = nullptr;
    };

    bool poll();
    bool followBus();
    bool deliverReports();
    bool isPlugged (DeviceRef ref) const;

    std::shared_ptr<SimulatedHidBus::State> bus;
    bool running = false;
    std::map<DeviceRef, Device> devices;
    DeviceRef nextReader = 0;
};
