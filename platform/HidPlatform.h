#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    The operating system's HID service, as the device layer uses it.

    Devices are matched by USB vendor and product id; each matching device is
    reported once when it arrives (devices already attached arrive on the first
    slice) and once when it goes. A device is opened and closed, tells its two
    report sizes through the properties "MaxInputReportSize" and
    "MaxOutputReportSize", delivers its input reports to a callback and takes
    output reports, also from inside that callback.

    Every callback runs inside runSlice, on the thread that calls it, and every
    method is called on that one thread. After a device's removal notice no
    callback mentions it again and isDevice answers false for it.
*/
class HidPlatform
{
public:
    /** A device while it stays attached; a device that comes back gets a new one. 0 is none. */
    using DeviceRef = juce::uint64;

    enum class ReportType { input, output, feature };

    /** Results handed to the callbacks and returned by setReport. */
    static constexpr int success = 0;
    static constexpr int failure = -1;

    using DeviceCallback = void (*) (void* context, int result, void* sender, DeviceRef device);
    using InputReportCallback = void (*) (void* context, int result, void* sender, ReportType type,
                                          juce::uint32 reportId, juce::uint8* report, long length);

    static constexpr const char* maxInputReportSizeKey = "MaxInputReportSize";
    static constexpr const char* maxOutputReportSizeKey = "MaxOutputReportSize";

    virtual ~HidPlatform() = default;

    //==============================================================================
    /** Only devices with both ids are reported. Call before open. */
    void setDeviceMatching (juce::uint16 vendor, juce::uint16 product) noexcept   { vendorId = vendor; productId = product; }

    void registerDeviceMatchingCallback (DeviceCallback callback, void* context) noexcept { matching = { callback, context }; }
    void registerDeviceRemovalCallback (DeviceCallback callback, void* context) noexcept  { removal = { callback, context }; }

    /** Starts the service; false when it cannot run, after which nothing is ever reported. */
    virtual bool open() = 0;

    /** Runs pending callbacks for at most the given time, returning early once one
        source (an arrival, a removal or a report) was handled. */
    virtual void runSlice (int milliseconds) = 0;

    /** Stops the service; open devices are closed. */
    virtual void close() = 0;

    //==============================================================================
    /** True while the reference names an attached device. */
    virtual bool isDevice (DeviceRef device) const = 0;

    virtual bool openDevice (DeviceRef device) = 0;

    /** Why openDevice last failed for a device. */
    enum class OpenError
    {
        none,
        accessDenied,   ///< the user may not open it (on Linux: no udev rule gives access to the node)
        stillClosing,   ///< its last opening is still being closed (a write the system holds up): nothing is wrong, ask again soon
        failed          ///< anything else
    };

    /** Why the last openDevice of the device failed; none after a success. A back end
        that cannot tell answers failed. */
    virtual OpenError getOpenError (DeviceRef) const { return OpenError::failed; }

    /** Closes the device; closing one that is not open does nothing. */
    virtual void closeDevice (DeviceRef device) = 0;

    /** A property of the device, or a void var when the device has no such property. */
    virtual juce::var getProperty (DeviceRef device, const char* key) const = 0;

    /** From now on each input report is written into buffer (at most bufferSize
        bytes) and handed to the callback; a null callback stops the reports. */
    virtual void registerInputReportCallback (DeviceRef device, juce::uint8* buffer, long bufferSize,
                                              InputReportCallback callback, void* context) = 0;

    /** Sends one report; for reportId 0 the bytes are the report without an id byte. */
    virtual int setReport (DeviceRef device, ReportType type, juce::uint32 reportId,
                           const juce::uint8* data, long length) = 0;

    //==============================================================================
    using Factory = std::function<std::unique_ptr<HidPlatform>()>;

    /** The back end for a new device layer: the hidraw one unless another was installed. */
    static std::unique_ptr<HidPlatform> create();

    /** Installs the back end that create() makes from now on; an empty factory restores hidraw.
        Device layers that already run keep theirs. */
    static void setFactory (Factory factory);

protected:
    /** True for a device with the ids set by setDeviceMatching. */
    bool matches (juce::uint16 vendor, juce::uint16 product) const noexcept { return vendor == vendorId && product == productId; }

    juce::uint16 getVendorId() const noexcept    { return vendorId; }
    juce::uint16 getProductId() const noexcept   { return productId; }

    /** Calls the registered arrival or removal callback. */
    void reportArrival (DeviceRef device)        { report (matching, device); }
    void reportRemoval (DeviceRef device)        { report (removal, device); }

private:
    struct Registration
    {
        DeviceCallback callback = nullptr;
        void* context = nullptr;
    };

    void report (const Registration& r, DeviceRef device)
    {
        if (r.callback != nullptr)
            r.callback (r.context, success, this, device);
    }

    juce::uint16 vendorId = 0, productId = 0;
    Registration matching, removal;
};
