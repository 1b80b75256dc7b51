/*
 * Stands in for a HID unit around one mutex-guarded 64-byte frame. Tests edit that frame and queue
 * sends, while a back end opens the unit, polls it for due reports and passes output reports in.
 * An echoed control frame is written back into the same frame, so the next report built from it
 * shows the change. The mutex is not recursive: code that already holds it must use the members
 * directly, not call another method that locks. Nothing is sent before a successful open; requests
 * made earlier wait for it.
 */
#include "SimulatedHidUnit.h"

#include <HidPlatform.h>

#include "core/ParamData.h"
#include "hid/HRNqHidFrame.h"

SimulatedHidUnit::SimulatedHidUnit (juce::uint32 serial, juce::uint8 firmwareByte, bool limitedEdition)
    : serialNumber (serial),
      vendorId (QV_HID_VENDOR_ID),      // the plug-in's build settings
      productId (QV_HID_PRODUCT_ID)
{
    // Most significant byte first: serial 0x01020304 is shifted by 24, 16, 8 and 0, giving the
    // bytes 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        panel[(size_t) (HRNqHidFrame::serialNumberOffset + i)] = (juce::uint8) (serial >> (8 * (3 - i)));

    panel[HRNqHidFrame::firmwareOffset] = firmwareByte;
    panel[HRNqHidFrame::flagsOffset] = (juce::uint8) (HRNqHidFrame::engageBit | (limitedEdition ? HRNqHidFrame::limitedEditionBit : 0));
    panel[(size_t) HRNqHidFrame::offsetOf (ParamData::gain)] = 80;   // 0 dB

    // Ordinary map entries, so setProperty can replace or erase them and getReportDescriptor
    // follows.
    properties[HidPlatform::maxInputReportSizeKey] = HRNqHidFrame::size;
    properties[HidPlatform::maxOutputReportSizeKey] = HRNqHidFrame::size;
}

juce::uint16 SimulatedHidUnit::getVendorId() const   { std::lock_guard<std::mutex> l (lock); return vendorId; }
juce::uint16 SimulatedHidUnit::getProductId() const  { std::lock_guard<std::mutex> l (lock); return productId; }

void SimulatedHidUnit::setUsbIds (juce::uint16 vendor, juce::uint16 product)
{
    std::lock_guard<std::mutex> l (lock);
    vendorId = vendor;
    productId = product;
}

//==============================================================================
void SimulatedHidUnit::setPanelByte (int offset, juce::uint8 value)
{
    std::lock_guard<std::mutex> l (lock);
    // An offset outside the frame lands on its nearest edge: 64 writes byte 63 and -1 writes byte
    // 0.
    panel[(size_t) juce::jlimit (0, 63, offset)] = value;
}

juce::uint8 SimulatedHidUnit::getPanelByte (int offset) const
{
    std::lock_guard<std::mutex> l (lock);
    return panel[(size_t) juce::jlimit (0, 63, offset)];
}

void SimulatedHidUnit::setFlags (juce::uint8 bits, bool on)
{
    std::lock_guard<std::mutex> l (lock);
    auto& flags = panel[HRNqHidFrame::flagsOffset];
    // bits is a mask, so several flags can change at once and the others stay: 0x05 with 0x04
    // switched off leaves 0x01.
    flags = (juce::uint8) (on ? (flags | bits) : (flags & ~bits));
}

void SimulatedHidUnit::setLevel (int index, juce::int16 tenths)
{
    std::lock_guard<std::mutex> l (lock);
    const auto offset = (size_t) (HRNqHidFrame::levelsOffset + 2 * juce::jlimit (0, 3, index));
    // Signed 16 bits, high byte first: -125 (-12.5 dB) is 0xFF83 and is stored as FF 83.
    panel[offset] = (juce::uint8) ((juce::uint16) tenths >> 8);
    panel[offset + 1] = (juce::uint8) ((juce::uint16) tenths & 0xFF);
}

SimulatedHidUnit::Frame SimulatedHidUnit::getFrame() const
{
    std::lock_guard<std::mutex> l (lock);
    return frameLocked();
}

SimulatedHidUnit::Frame SimulatedHidUnit::frameLocked() const
{
    // The caller must hold the lock; the frame goes out as a copy, so it stays consistent after
    // the lock is released.
    return panel;
}

//==============================================================================
void SimulatedHidUnit::setReaction (Reaction r)
{
    std::lock_guard<std::mutex> l (lock);
    reaction = r;
}

std::vector<std::vector<juce::uint8>> SimulatedHidUnit::getReceivedReports() const
{
    std::lock_guard<std::mutex> l (lock);
    return received;
}

size_t SimulatedHidUnit::getNumReceivedReports() const
{
    std::lock_guard<std::mutex> l (lock);
    return received.size();
}

void SimulatedHidUnit::clearReceivedReports()
{
    std::lock_guard<std::mutex> l (lock);
    received.clear();
}

void SimulatedHidUnit::receiveReport (const juce::uint8* data, long length)
{
    std::lock_guard<std::mutex> l (lock);
    // Recorded before the checks below, so ignored, short and non-control reports are listed too.
    received.emplace_back (data, data + length);

    // The length check comes before the command byte is read, and it also covers the reads of data
    // further down.
    if (reaction != Reaction::echo || length < HRNqHidFrame::size || data[HRNqHidFrame::commandOffset] != HRNqHidFrame::controlCommand)
        return;

    // The unit takes the front-panel values; its identity, meters and edition stay its own.
    for (int id = 0; id < ParamData::numParams; ++id)
    {
        const auto offset = HRNqHidFrame::offsetOf (id);

        // A parameter without a positive offset is skipped, and engage is left to takeBit, which
        // changes a single bit.
        if (offset > 0 && id != ParamData::engage)
            panel[(size_t) offset] = data[offset];
    }

    // Copies one bit and keeps the rest of the flags byte: flags 0x06 with 0x01 received and bit
    // 0x01 become 0x07.
    auto takeBit = [this, data] (juce::uint8 bit)
    {
        auto& flags = panel[HRNqHidFrame::flagsOffset];
        flags = (juce::uint8) ((flags & ~bit) | (data[HRNqHidFrame::flagsOffset] & bit));
    };

    takeBit (HRNqHidFrame::engageBit);

    // The version comes from the unit's own panel, not from the received frame, so a sender cannot
    // change which bits are accepted.
    const auto firmware = HRNqHidFrame::readFirmwareVersion (reinterpret_cast<const char*> (panel.data()));

    if (HRNqHidFrame::isNewFirmware (firmware))
        takeBit (HRNqHidFrame::quantizeKnobsBit);
}

//==============================================================================
void SimulatedHidUnit::setReportInterval (double milliseconds)
{
    std::lock_guard<std::mutex> l (lock);
    // A negative interval counts as 0, which stops the periodic reports. Setting nextDue to the
    // present makes the first one due at the next poll. That clock and the nowMs given to open and
    // takeDueReport must be the same.
    interval = juce::jmax (0.0, milliseconds);
    nextDue = juce::Time::getMillisecondCounterHiRes();
}

void SimulatedHidUnit::sendReport (int count)
{
    std::lock_guard<std::mutex> l (lock);
    requestedReports += count;
}

void SimulatedHidUnit::sendRawReport (std::vector<juce::uint8> bytes)
{
    std::lock_guard<std::mutex> l (lock);
    rawReports.push_back (std::move (bytes));
}

int SimulatedHidUnit::getNumReportsSent() const
{
    std::lock_guard<std::mutex> l (lock);
    return reportsSent;
}

// Hands over at most one report per call: raw ones first, then requested ones, then the periodic
// one. When it returns false, report and unplugNow are left as they were.
bool SimulatedHidUnit::takeDueReport (double nowMs, std::vector<juce::uint8>& report, bool& unplugNow)
{
    std::lock_guard<std::mutex> l (lock);

    if (! opened)
        return false;

    if (! rawReports.empty())
    {
        report = std::move (rawReports.front());
        rawReports.pop_front();
    }
    else if (requestedReports > 0)
    {
        --requestedReports;
        // The panel is read when the report goes out, so changes made after sendReport was called
        // are included.
        report.assign (panel.begin(), panel.end());
    }
    else if (interval > 0.0 && nowMs >= nextDue)
    {
        // A late thread does not make the unit burst to catch up.
        nextDue = juce::jmax (nextDue + interval, nowMs);
        // With interval 10 and nextDue 100, a poll at 103 moves nextDue to 110 and keeps the
        // rhythm; a poll at 145 moves it to 145, dropping the missed slots.
        report.assign (panel.begin(), panel.end());
    }
    else
    {
        return false;
    }

    ++reportsSent;
    // Reading clears the request, so exactly one report carries the unplug, whichever of the three
    // kinds it is.
    unplugNow = std::exchange (unplugRequested, false);
    return true;
}

//==============================================================================
void SimulatedHidUnit::setFailsToOpen (bool fails)
{
    std::lock_guard<std::mutex> l (lock);
    failsToOpen = fails;
}

void SimulatedHidUnit::setProperty (const juce::String& key, const juce::var& value)
{
    std::lock_guard<std::mutex> l (lock);

    if (value.isVoid())
        properties.erase (key);
    else
        properties[key] = value;
}

void SimulatedHidUnit::setAccessDenied (bool denied)
{
    std::lock_guard<std::mutex> l (lock);
    accessDenied = denied;
}

bool SimulatedHidUnit::isAccessDenied() const
{
    std::lock_guard<std::mutex> l (lock);
    return accessDenied;
}

std::vector<juce::uint8> SimulatedHidUnit::getReportDescriptor() const
{
    const auto in = getProperty (HidPlatform::maxInputReportSizeKey);
    const auto out = getProperty (HidPlatform::maxOutputReportSizeKey);

    // A size overridden with something other than an integer, such as text, counts as missing.
    if (! (in.isInt() || in.isInt64()) || ! (out.isInt() || out.isInt64()))
        return {};

    return makeReportDescriptor ((int) in, (int) out);
}

// Each size is split into two bytes, low byte first: 64 becomes 40 00 and 300 becomes 2C 01. Sizes
// must therefore fit in 16 bits and the report id in 8.
std::vector<juce::uint8> SimulatedHidUnit::makeReportDescriptor (int inputBytes, int outputBytes, int reportId)
{
    std::vector<juce::uint8> d;
    auto add = [&d] (std::initializer_list<int> bytes) { for (auto b : bytes) d.push_back ((juce::uint8) b); };

    add ({ 0x06, 0x00, 0xFF,    // usage page (vendor)
           0x09, 0x01,          // usage
           0xA1, 0x01 });       // collection (application)

    // HID reserves report id 0, so 0 here means that the item is left out and reports carry no id
    // byte.
    if (reportId != 0)
        add ({ 0x85, reportId });

    add ({ 0x15, 0x00,          // logical minimum 0
           0x26, 0xFF, 0x00,    // logical maximum 255
           0x75, 0x08,          // report size 8 bits
           0x96, inputBytes & 0xFF, inputBytes >> 8,
           0x09, 0x01, 0x81, 0x02,     // input
           0x96, outputBytes & 0xFF, outputBytes >> 8,
           0x09, 0x02, 0x91, 0x02,     // output
           0xC0 });             // end collection
    return d;
}

juce::var SimulatedHidUnit::getProperty (const char* key) const
{
    std::lock_guard<std::mutex> l (lock);
    auto it = properties.find (juce::String (key));
    return it != properties.end() ? it->second : juce::var();
}

void SimulatedHidUnit::unplugDuringNextReport()
{
    std::lock_guard<std::mutex> l (lock);
    unplugRequested = true;
}

bool SimulatedHidUnit::open (double nowMs)
{
    std::lock_guard<std::mutex> l (lock);
    // Counted before the refusal check, whereas openCount rises only on success.
    ++openAttempts;

    if (failsToOpen || accessDenied)
        return false;

    opened = true;
    // Makes a periodic report due at once and forgets the time spent closed.
    nextDue = nowMs;
    ++openCount;
    return true;
}

void SimulatedHidUnit::close()
{
    std::lock_guard<std::mutex> l (lock);
    // Queued raw and requested reports survive closing and go out after the next open.
    opened = false;
}

bool SimulatedHidUnit::isOpen() const
{
    std::lock_guard<std::mutex> l (lock);
    return opened;
}

int SimulatedHidUnit::getOpenCount() const
{
    std::lock_guard<std::mutex> l (lock);
    return openCount;
}

int SimulatedHidUnit::getOpenAttempts() const
{
    std::lock_guard<std::mutex> l (lock);
    return openAttempts;
}
