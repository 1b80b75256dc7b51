#include "HidapiCalls.h"

#include <hidapi.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

namespace
{
    /** Only a plain hidraw node name may be turned into a sysfs path. */
    bool isHidrawNodeName (const std::string& name)
    {
        static const std::string prefix ("hidraw");

        if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 || name.compare (0, prefix.size(), prefix) != 0)
            return false;

        for (auto i = prefix.size(); i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9')
                return false;

        return true;
    }

    class SystemHidapiCalls : public HidapiCalls
    {
    public:
        // hid_exit is left out on purpose: other code in the host process may use the library too.
        int init() override { return hid_init(); }

        std::vector<DeviceInfo> enumerate (juce::uint16 vendorId, juce::uint16 productId) override
        {
            std::vector<DeviceInfo> result;
            auto* list = hid_enumerate (vendorId, productId);

            for (auto* d = list; d != nullptr; d = d->next)
            {
                DeviceInfo info;
                info.path = d->path != nullptr ? d->path : "";
                info.vendorId = d->vendor_id;
                info.productId = d->product_id;
                info.serialNumber = d->serial_number != nullptr ? d->serial_number : L"";
                info.interfaceNumber = d->interface_number;
                result.push_back (std::move (info));
            }

            hid_free_enumeration (list);
            return result;
        }

        Handle openPath (const std::string& path, int& error) override
        {
            // The library keeps the errno of the open or ioctl that failed.
            errno = 0;
            auto* handle = hid_open_path (path.c_str());
            error = handle != nullptr ? 0 : (errno != 0 ? errno : EIO);
            return handle;
        }
        void close (Handle device) override                 { hid_close (device); }

        int readTimeout (Handle device, unsigned char* data, size_t length, int milliseconds) override
        {
            // The library answers a wait interrupted by a signal as it answers a
            // removal (-1), so the interrupted wait is told apart by errno and taken
            // up again for the rest of its time.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, milliseconds));

            for (;;)
            {
                errno = 0;
                const auto n = hid_read_timeout (device, data, length, milliseconds);

                if (n >= 0 || errno != EINTR)
                    return n;

                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

                if (left.count() <= 0)
                    return 0;

                milliseconds = (int) left.count();
            }
        }

        int write (Handle device, const unsigned char* data, size_t length) override
        {
            return hid_write (device, data, length);
        }

        std::vector<juce::uint8> getReportDescriptor (const std::string& path) override
        {
            // The library of this Debian release has no call for it; the kernel
            // publishes the descriptor of every hidraw node in sysfs.
            const auto slash = path.find_last_of ('/');
            const auto node = slash == std::string::npos ? path : path.substr (slash + 1);

            if (! isHidrawNodeName (node))
                return {};

            std::ifstream file ("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
            std::vector<juce::uint8> bytes;
            constexpr size_t maxDescriptorSize = 4096;   // the kernel's own limit
            char c;

            while (bytes.size() < maxDescriptorSize && file.get (c))
                bytes.push_back ((juce::uint8) c);

            return bytes;
        }

        void sleep (int milliseconds) override
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
        }
    };
}

std::unique_ptr<HidapiCalls> HidapiCalls::createSystem()
{
    return std::make_unique<SystemHidapiCalls>();
}
