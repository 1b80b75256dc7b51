/*
 * Keeps a list of attached devices in step with repeated enumerations and moves reports between
 * the open ones and their owner. runSlice drives it all: it drops finished writers, enumerates
 * when the interval has passed, and otherwise reads at most one report, which goes straight to the
 * registered callback. Output takes another path, from setReport into the device's own writer.
 * Devices are named by references that are looked up again on each call, so a stale one simply
 * finds nothing. A device whose read fails is removed at once, without waiting for the next
 * enumeration.
 */
#include "HidapiHidPlatform.h"

#include <array>
#include <cerrno>

namespace
{
    bool isSameDevice (const HidapiCalls::DeviceInfo& a, const HidapiCalls::DeviceInfo& b)
    {
        // The path alone is not enough, since a node name can be used again by another unit. A
        // changed serial number on the same path therefore counts as one removal and one arrival.
        return a.path == b.path && a.serialNumber == b.serialNumber && a.interfaceNumber == b.interfaceNumber;
    }

    // Longest report the back end sends, plus the report id byte.
    constexpr long maxOutputBytes = 4096;
}

HidapiHidPlatform::HidapiHidPlatform (std::unique_ptr<HidapiCalls> c, int enumerationIntervalMs)
    : calls (std::move (c)), enumerationInterval (juce::jmax (0, enumerationIntervalMs))
{
    jassert (calls != nullptr);
}

HidapiHidPlatform::~HidapiHidPlatform()
{
    close();
}

//==============================================================================
bool HidapiHidPlatform::open()
{
    isOpen = calls->init() == 0;
    return isOpen;
}

void HidapiHidPlatform::close()
{
    // Devices are dropped here without removal notices.
    for (auto& d : devices)
        closeHandles (*d);

    devices.clear();

    // Writes still under way (a unit that takes no report keeps one until the
    // kernel gives it up) end on their own, without this waiting for them.
    for (auto& w : closingWriters)
        HidapiReportWriter::retire (std::move (w));

    closingWriters.clear();
    isOpen = false;
    // Makes the first slice after another open enumerate at once instead of waiting for the
    // interval.
    enumeratedOnce = false;
}

void HidapiHidPlatform::closeHandles (Device& d)
{
    // The writer stops first and closes both handles once its write under way
    // returns: closing the reading one here would wait for that write in the kernel.
    if (d.writer != nullptr)
    {
        d.writer->stop (d.handle);
        // Kept until hasFinished answers true in a later slice, or until close retires it.
        closingWriters.push_back (std::move (d.writer));
    }
    else if (d.isOpen())
    {
        calls->close (d.handle);
    }

    d.handle = HidapiCalls::noHandle;
}

void HidapiHidPlatform::runSlice (int milliseconds)
{
    if (! isOpen)
    {
        // Uses up the time, so that a caller looping over runSlice does not spin while the service
        // is not running.
        calls->sleep (milliseconds);
        return;
    }

    closingWriters.erase (std::remove_if (closingWriters.begin(), closingWriters.end(),
                                          [] (auto& w) { return w->hasFinished(); }),
                          closingWriters.end());

    const auto now = juce::Time::getMillisecondCounter();

    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFFB to 5 is 10 ms.
    if (! enumeratedOnce || now - lastEnumeration >= (juce::uint32) enumerationInterval)
    {
        enumeratedOnce = true;
        lastEnumeration = now;

        // An arrival or removal uses up the slice; reports are read from the next one on.
        if (enumerateDevices())
            return;
    }

    // Whatever is already waiting first, then wait for the next report.
    if (! readReports (0))
        readReports (juce::jmax (0, milliseconds));
}

//==============================================================================
bool HidapiHidPlatform::enumerateDevices()
{
    std::vector<HidapiCalls::DeviceInfo> present;

    for (auto& info : calls->enumerate (getVendorId(), getProductId()))
    {
        if (! matches (info.vendorId, info.productId) || info.path.empty())
            continue;

        // One device may be listed more than once; without this check it would arrive once for
        // each entry.
        const auto listed = std::any_of (present.begin(), present.end(),
                                         [&info] (auto& p) { return isSameDevice (p, info); });

        if (! listed)
            present.push_back (info);
    }

    bool changed = false;

    // Counts down, so erasing an entry does not shift those still to be visited. Removals come
    // before arrivals, so a unit replaced on the same path is reported gone before its successor
    // appears.
    for (size_t i = devices.size(); i-- > 0;)
    {
        const auto& known = devices[i]->info;
        const auto stillThere = std::any_of (present.begin(), present.end(),
                                             [&known] (auto& p) { return isSameDevice (p, known); });

        if (! stillThere)
        {
            forget (devices[i]->ref);
            changed = true;
        }
    }

    for (auto& info : present)
    {
        const auto known = std::any_of (devices.begin(), devices.end(),
                                        [&info] (auto& d) { return isSameDevice (d->info, info); });

        if (known)
            continue;

        auto device = std::make_unique<Device>();
        device->ref = nextRef++;
        device->info = info;
        // Copied out because the device pointer is empty after the move below.
        const auto ref = device->ref;
        devices.push_back (std::move (device));
        changed = true;

        // Reported only once the device is in the list, so the callback can already open it by its
        // reference.
        reportArrival (ref);
    }

    return changed;
}

bool HidapiHidPlatform::readReports (int timeoutMs)
{
    std::vector<DeviceRef> readers;

    for (auto& d : devices)
        if (d->isReading())
            readers.push_back (d->ref);

    if (readers.empty())
    {
        if (timeoutMs > 0)
            calls->sleep (timeoutMs);

        return false;
    }

    // Round robin, so one busy unit cannot starve another.
    const auto first = nextReader++ % readers.size();
    // 10 ms over three readers gives 3 ms each. The minimum of 1 keeps a short wait from becoming
    // no wait at all, and a timeout of 0 stays a pure poll.
    const auto share = timeoutMs > 0 ? juce::jmax (1, timeoutMs / (int) readers.size()) : 0;

    for (size_t n = 0; n < readers.size(); ++n)
        if (auto* d = find (readers[(first + n) % readers.size()]))
            if (d->isReading() && readFrom (*d, share))
                return true;

    return false;
}

bool HidapiHidPlatform::readFrom (Device& d, int timeoutMs)
{
    const auto n = calls->readTimeout (d.handle, d.buffer, (size_t) d.bufferSize, timeoutMs);

    if (n < 0)
    {
        // A read error means that the device is gone. The removal counts as the handled source, so
        // the caller stops there.
        forget (d.ref);
        return true;
    }

    if (n == 0)
        return false;

    const auto length = juce::jmin ((long) n, d.bufferSize);
    // Numbered reports carry their id in the first byte; it is passed separately but also stays in
    // the buffer and in the length.
    const auto reportId = d.sizes.has_value() && d.sizes->usesReportIds ? (juce::uint32) d.buffer[0] : 0u;
    // Nothing touches the device after this call, since the callback may close it.
    d.callback (d.context, success, this, ReportType::input, reportId, d.buffer, length);
    return true;
}

// Takes the reference by value, because callers pass the field of the very device that is erased.
// The notice comes last, so isDevice already answers false inside the removal callback.
void HidapiHidPlatform::forget (DeviceRef ref)
{
    auto it = std::find_if (devices.begin(), devices.end(), [ref] (auto& d) { return d->ref == ref; });

    if (it == devices.end())
        return;

    closeHandles (**it);
    devices.erase (it);
    reportRemoval (ref);
}

HidapiHidPlatform::Device* HidapiHidPlatform::find (DeviceRef ref) const noexcept
{
    for (auto& d : devices)
        if (d->ref == ref)
            return d.get();

    return nullptr;
}

//==============================================================================
bool HidapiHidPlatform::isDevice (DeviceRef ref) const
{
    return find (ref) != nullptr;
}

bool HidapiHidPlatform::openDevice (DeviceRef ref)
{
    auto* d = find (ref);

    if (d == nullptr)
        return false;

    if (d->isOpen())
        return true;

    // A writer of the node's last opening may still be in a write the kernel holds
    // up: an open would wait behind that write in the kernel, and the other units'
    // writes behind the open. The node is opened once that write has returned.
    d->waitsForWriter = HidapiReportWriter::isNodeBeingWritten (d->info.path);

    if (d->waitsForWriter)
        return false;

    d->handle = calls->openPath (d->info.path, d->openError);

    if (! d->isOpen())
        return false;

    const auto descriptor = calls->getReportDescriptor (d->handle);
    // An unreadable or malformed descriptor does not stop the opening, but sizes stays empty:
    // getProperty then returns void and setReport refuses every report.
    d->sizes = HidReportDescriptor::parse (descriptor.data(), descriptor.size());

    // The writer gets a handle of its own, while the first one stays with the device for reading.
    auto writeHandle = calls->openPath (d->info.path, d->openError);

    if (writeHandle == HidapiCalls::noHandle)
    {
        // Without its writing handle the device counts as not open, so the reading one is given
        // back and getOpenError goes by the second attempt's errno.
        calls->close (d->handle);
        d->handle = HidapiCalls::noHandle;
        return false;
    }

    d->writer = std::make_unique<HidapiReportWriter> (calls, writeHandle, d->info.path, (size_t) maxOutputBytes + 1);
    return true;
}

HidPlatform::OpenError HidapiHidPlatform::getOpenError (DeviceRef ref) const
{
    auto* d = find (ref);

    if (d == nullptr)
        return OpenError::failed;

    if (d->isOpen())
        return OpenError::none;

    // Asked before openError, which may still hold the reason of an earlier attempt, as a waiting
    // openDevice returns without setting it.
    if (d->waitsForWriter)
        return OpenError::stillClosing;

    return d->openError == EACCES || d->openError == EPERM ? OpenError::accessDenied : OpenError::failed;
}

void HidapiHidPlatform::closeDevice (DeviceRef ref)
{
    if (auto* d = find (ref))
    {
        closeHandles (*d);
        // The registration ends with the opening, so a device opened again needs a new one. The
        // sizes are kept, and getProperty goes on answering.
        d->callback = nullptr;
        d->buffer = nullptr;
        d->bufferSize = 0;
    }
}

juce::var HidapiHidPlatform::getProperty (DeviceRef ref, const char* key) const
{
    auto* d = find (ref);

    if (d == nullptr || ! d->sizes.has_value() || key == nullptr)
        return {};

    if (std::strcmp (key, maxInputReportSizeKey) == 0)
        return d->sizes->maxInputReportSize;

    if (std::strcmp (key, maxOutputReportSizeKey) == 0)
        return d->sizes->maxOutputReportSize;

    return {};
}

void HidapiHidPlatform::registerInputReportCallback (DeviceRef ref, juce::uint8* buffer, long bufferSize,
                                                     InputReportCallback callback, void* context)
{
    if (auto* d = find (ref))
    {
        // A missing callback, a null buffer or a size of 0 clears all four fields, so a
        // registration is either complete or absent.
        const auto active = callback != nullptr && buffer != nullptr && bufferSize > 0;
        d->callback = active ? callback : nullptr;
        d->buffer = active ? buffer : nullptr;
        d->bufferSize = active ? bufferSize : 0;
        d->context = active ? context : nullptr;
    }
}

int HidapiHidPlatform::setReport (DeviceRef ref, ReportType type, juce::uint32 reportId,
                                  const juce::uint8* data, long length)
{
    auto* d = find (ref);

    if (type != ReportType::output || d == nullptr || d->writer == nullptr || data == nullptr || length <= 0)
        return failure;

    const auto numbered = d->sizes.has_value() && d->sizes->usesReportIds;
    // With no known sizes the limit is 0, and every length is refused below.
    const auto maxLength = d->sizes.has_value() ? (long) d->sizes->maxOutputReportSize : 0L;

    // The cap at maxOutputBytes leaves room in the frame for the added id byte. A non-zero id is
    // accepted only from a device that numbers its reports, and such a device needs one.
    if (length > juce::jmin (maxLength, maxOutputBytes) || numbered != (reportId != 0))
        return failure;

    // hidraw wants the report id first; numbered reports already carry it.
    std::array<juce::uint8, maxOutputBytes + 1> frame;
    size_t size = 0;

    // An unnumbered report of 64 bytes becomes a frame of 65 that starts with 0.
    if (! numbered)
        frame[size++] = 0;

    std::memcpy (frame.data() + size, data, (size_t) length);
    size += (size_t) length;

    // Success is the writer's answer to taking the frame, not an answer from the device.
    return d->writer->post (frame.data(), size) ? success : failure;
}
