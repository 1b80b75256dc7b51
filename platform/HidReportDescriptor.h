#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Reads a HID report descriptor far enough to know how long the device's
    reports are: the longest input and the longest output report in bytes,
    counting the report id byte when the device numbers its reports.
*/
class HidReportDescriptor
{
public:
    struct Sizes
    {
        int maxInputReportSize = 0;     ///< bytes
        int maxOutputReportSize = 0;    ///< bytes
        bool usesReportIds = false;
    };

    /** The sizes, or nothing when the descriptor is empty or malformed. */
    static std::optional<Sizes> parse (const juce::uint8* data, size_t size);
};
