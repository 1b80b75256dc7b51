#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

/**
    A scriptable hardware unit for tests, plugged into a SimulatedHidBus.

    It shows a front panel (the bytes of its input frame), sends that frame
    every reportIntervalMs while it is open, or on request, and takes output
    reports: a control frame (command byte 6) sets its panel when it echoes,
    and is only recorded when it ignores. It can refuse to open, lack or
    misreport a report-size property, send raw reports of any length, and go
    away in the middle of a report. Every method may be called from any thread.
*/
class SimulatedHidUnit
{
public:
    using Frame = std::array<juce::uint8, 64>;

    /** firmwareByte: high nibble units, low nibble tenths (0x12 is 1.2). */
    explicit SimulatedHidUnit (juce::uint32 serialNumber, juce::uint8 firmwareByte = 0x12, bool limitedEdition = false);

    juce::uint32 getSerialNumber() const noexcept    { return serialNumber; }
    juce::uint16 getVendorId() const;
    juce::uint16 getProductId() const;

    /** Other USB ids than the plug-in's (such a unit is never matched). */
    void setUsbIds (juce::uint16 vendorId, juce::uint16 productId);

    //==============================================================================
    /** A front-panel change: byte at offset of the frame the unit reports. */
    void setPanelByte (int offset, juce::uint8 value);
    juce::uint8 getPanelByte (int offset) const;

    /** Sets or clears bits of the flags byte (11). */
    void setFlags (juce::uint8 bits, bool on);

    /** Meter level 0 to 3 (in L, in R, out L, out R) in tenths of a dB. */
    void setLevel (int index, juce::int16 tenths);

    /** The input frame the unit would send now. */
    Frame getFrame() const;

    //==============================================================================
    enum class Reaction { echo, ignore };
    void setReaction (Reaction reaction);

    /** What the unit does with an output report: records it, and takes the
        front-panel values of a control frame when it echoes. */
    void receiveReport (const juce::uint8* data, long length);

    /** Every output report received, oldest first. */
    std::vector<std::vector<juce::uint8>> getReceivedReports() const;
    size_t getNumReceivedReports() const;
    void clearReceivedReports();

    //==============================================================================
    /** Sends the frame every interval while open; 0 sends only on request. */
    void setReportInterval (double milliseconds);

    /** Sends the current frame once, as soon as the unit is open. */
    void sendReport (int count = 1);

    /** Sends these bytes as one report, as they are. */
    void sendRawReport (std::vector<juce::uint8> bytes);

    int getNumReportsSent() const;

    //==============================================================================
    void setFailsToOpen (bool fails);

    /** Refuses to open as a hidraw node the user may not open does (no udev rule). */
    void setAccessDenied (bool denied);
    bool isAccessDenied() const;

    /** Overrides a property ("MaxInputReportSize" or "MaxOutputReportSize"); a void var removes it. */
    void setProperty (const juce::String& key, const juce::var& value);

    /** The HID report descriptor of its two report sizes; empty while either size is missing. */
    std::vector<juce::uint8> getReportDescriptor() const;

    /** A descriptor of one vendor-defined report each way, of these sizes in bytes
        (the unit's: 64 each way, no report id). */
    static std::vector<juce::uint8> makeReportDescriptor (int inputBytes = 64, int outputBytes = 64, int reportId = 0);

    /** The next report is sent while the unit is being pulled out: the answer to
        it goes nowhere and the unit is gone afterwards. */
    void unplugDuringNextReport();

    bool isOpen() const;
    int getOpenCount() const;

    /** Opens tried, refused ones included. */
    int getOpenAttempts() const;

private:
    friend class SimulatedHidPlatform;
    friend class EmulatedHidraw;

    // Called by the back ends that carry its reports, on their thread.
    bool open (double nowMs);
    void close();
    bool takeDueReport (double nowMs, std::vector<juce::uint8>& report, bool& unplugNow);
    juce::var getProperty (const char* key) const;

    Frame frameLocked() const;

    const juce::uint32 serialNumber;
    mutable std::mutex lock;
    juce::uint16 vendorId, productId;
    Frame panel {};
    Reaction reaction = Reaction::echo;
    std::vector<std::vector<juce::uint8>> received;
    double interval = 0.0, nextDue = 0.0;
    int requestedReports = 0, reportsSent = 0, openCount = 0, openAttempts = 0;
    std::deque<std::vector<juce::uint8>> rawReports;
    bool failsToOpen = false, accessDenied = false, opened = false, unplugRequested = false;
    std::map<juce::String, juce::var> properties;
};
