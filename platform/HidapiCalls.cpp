/*
 * Carries out the back end's system calls: the hidraw library lists the devices, while opening,
 * waiting, reading and writing go straight to the kernel through a plain file descriptor. The
 * class holds no state of its own, so a handle belongs to the caller from openPath until it is
 * passed to close. Failures come back as return values, and openPath alone also passes on the
 * errno.
 */
#include "HidapiCalls.h"

#include <hidapi.h>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace
{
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
                // The library may leave either string null, and building a string from null is
                // undefined, so null becomes empty.
                info.path = d->path != nullptr ? d->path : "";
                info.vendorId = d->vendor_id;
                info.productId = d->product_id;
                info.serialNumber = d->serial_number != nullptr ? d->serial_number : L"";
                info.interfaceNumber = d->interface_number;
                result.push_back (std::move (info));
            }

            // Every entry has been copied by now, so nothing in the result points into the freed
            // list.
            hid_free_enumeration (list);
            return result;
        }

        Handle openPath (const std::string& path, int& error) override
        {
            // O_CLOEXEC keeps the node from staying open in programs the host process starts.
            const auto fd = ::open (path.c_str(), O_RDWR | O_CLOEXEC);

            if (fd < 0)
            {
                // EIO fills in for a zero errno, so a failed open never reports 0, the value that
                // means success.
                error = errno != 0 ? errno : EIO;
                return noHandle;
            }

            // A node that does not tell its descriptor's size is no hidraw node, or
            // its device has just gone: refused with the ioctl's reason.
            int descriptorSize = 0;

            if (::ioctl (fd, HIDIOCGRDESCSIZE, &descriptorSize) < 0)
            {
                // Taken before the close below, which may change errno.
                error = errno != 0 ? errno : EIO;
                ::close (fd);
                return noHandle;
            }

            error = 0;
            return fd;
        }

        void close (Handle device) override
        {
            if (device >= 0)
                ::close (device);
        }

        int readTimeout (Handle device, unsigned char* data, size_t length, int milliseconds) override
        {
            // A wait interrupted by a signal is taken up again for the rest of its time.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, milliseconds));

            for (;;)
            {
                pollfd wait { device, POLLIN, 0 };
                const auto ready = ::poll (&wait, 1, juce::jmax (0, milliseconds));

                if (ready < 0 && errno != EINTR)
                    return -1;

                if (ready == 0)
                    return 0;

                if (ready > 0)
                {
                    // The kernel says so when the device has gone.
                    if ((wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                        return -1;

                    const auto n = ::read (device, data, length);

                    if (n >= 0)
                        return (int) n;

                    // The node was ready but had nothing to give after all, which counts as a
                    // timeout and not as a lost device.
                    if (errno == EAGAIN || errno == EINPROGRESS)
                        return 0;

                    if (errno != EINTR)
                        return -1;
                }

                // Only an interrupted poll or read gets here. A 100 ms wait interrupted after 30
                // ms goes on for about 70; a rest under 1 ms is cut to 0 and ends the wait.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

                if (left.count() <= 0)
                    return 0;

                milliseconds = (int) left.count();
            }
        }

        int write (Handle device, const unsigned char* data, size_t length) override
        {
            const auto n = ::write (device, data, length);
            return n < 0 ? -1 : (int) n;
        }

        std::vector<juce::uint8> getReportDescriptor (Handle device) override
        {
            int size = 0;

            // The upper bound keeps the end pointer used below inside the fixed array of the
            // descriptor struct.
            if (::ioctl (device, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
                return {};

            hidraw_report_descriptor descriptor {};
            // The kernel reads this field to know how many bytes to copy, so it must be set before
            // the call.
            descriptor.size = (__u32) size;

            if (::ioctl (device, HIDIOCGRDESC, &descriptor) < 0)
                return {};

            return { descriptor.value, descriptor.value + size };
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
