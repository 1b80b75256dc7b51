#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

/**
    The few system calls the hidraw back end makes, behind one small interface
    so that its own logic can be run against a stand-in.

    The hidraw library finds the devices; a device's node is opened, read,
    written and closed here directly. The library's own open frees its device
    and then writes into it when the node opens but is gone before its first
    ioctl (as when the unit is pulled out at that moment), so it is not used.
*/
class HidapiCalls
{
public:
    /** An open hidraw node (its file descriptor). */
    using Handle = int;
    static constexpr Handle noHandle = -1;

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

    /** Opens the hidraw node for reading and writing: noHandle when it cannot be
        opened or does not answer as a hidraw node, with the reason (an errno value) in error. */
    virtual Handle openPath (const std::string& path, int& error) = 0;
    virtual void close (Handle device) = 0;

    /** Bytes read, 0 when nothing came within the timeout, -1 on error (the device is gone).
        A wait interrupted by a signal is no error: it goes on for the rest of its time. */
    virtual int readTimeout (Handle device, unsigned char* data, size_t length, int milliseconds) = 0;

    /** Bytes written, -1 on error; data starts with the report id byte. */
    virtual int write (Handle device, const unsigned char* data, size_t length) = 0;

    /** The HID report descriptor of an open node; empty when it cannot be read. */
    virtual std::vector<juce::uint8> getReportDescriptor (Handle device) = 0;

    /** Waits, when no device is open to wait on. */
    virtual void sleep (int milliseconds) = 0;

    /** The calls into the system: its hidraw library and the kernel's hidraw nodes. */
    static std::unique_ptr<HidapiCalls> createSystem();
};
