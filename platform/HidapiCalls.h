#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

struct hid_device_;

/**
    The few hidraw library calls the hidraw back end makes, behind one small
    interface so that its own logic can be run against a stand-in.
*/
class HidapiCalls
{
public:
    using Handle = hid_device_*;

    /** One entry of an enumeration. */
    struct DeviceInfo
    {
        std::string path;               ///< the hidraw node, e.g. /dev/hidraw3
        juce::uint16 vendorId = 0;
        juce::uint16 productId = 0;
        std::wstring serialNumber;      ///< the USB serial string, possibly empty
        int interfaceNumber = -1;
    };

    virtual ~HidapiCalls() = default;

    /** 0 on success. */
    virtual int init() = 0;

    /** The attached devices with these ids. */
    virtual std::vector<DeviceInfo> enumerate (juce::uint16 vendorId, juce::uint16 productId) = 0;

    /** Null when the device cannot be opened, with the reason (an errno value) in error. */
    virtual Handle openPath (const std::string& path, int& error) = 0;
    virtual void close (Handle device) = 0;

    /** Bytes read, 0 when nothing came within the timeout, -1 on error (the device is gone).
        A wait interrupted by a signal is no error: it goes on for the rest of its time. */
    virtual int readTimeout (Handle device, unsigned char* data, size_t length, int milliseconds) = 0;

    /** Bytes written, -1 on error; data starts with the report id byte. */
    virtual int write (Handle device, const unsigned char* data, size_t length) = 0;

    /** The device's HID report descriptor; empty when it cannot be read. */
    virtual std::vector<juce::uint8> getReportDescriptor (const std::string& path) = 0;

    /** Waits, when no device is open to wait on. */
    virtual void sleep (int milliseconds) = 0;

    /** The calls into the system's hidraw library. */
    static std::unique_ptr<HidapiCalls> createSystem();
};
