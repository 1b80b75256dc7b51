#pragma once

#include <juce_core/juce_core.h>

/**
    The unit's 64-byte report, one layout both ways: where each value sits,
    how it is read, and the integer form (the unit value) of every front-panel
    control with its conversions to and from the physical value the registry
    holds.

    Values read from a frame are made safe here, once: every unit value is
    limited to the range of its control before anything else sees it.
*/
class HRNqHidFrame
{
public:
    static constexpr int size = 64;

    /** Byte offsets. */
    enum Offset
    {
        commandOffset = 0,
        serialNumberOffset = 1,     ///< four bytes, big-endian
        serialNumberLowOffset = 4,
        firmwareOffset = 9,
        flagsOffset = 11,
        levelsOffset = 21           ///< four signed 16-bit big-endian levels in tenths
    };

    static constexpr juce::uint8 controlCommand = 6;
    static constexpr juce::uint8 engageBit = 0x02;
    static constexpr juce::uint8 quantizeKnobsBit = 0x08;
    static constexpr juce::uint8 limitedEditionBit = 0x10;
    static constexpr int numHiCutPositions = 34;

    //==============================================================================
    /** Bytes 1 to 4 as an unsigned 32-bit number. */
    static juce::int64 readSerialNumber (const char* frame) noexcept;

    /** Byte 9: high nibble units, low nibble tenths, in single precision. */
    static float readFirmwareVersion (const char* frame) noexcept;

    /** True for firmware that takes keep-alive frames and the knob-quantising bit (above 1.15). */
    static bool isNewFirmware (float version) noexcept;

    /** Level 0 to 3 (in L, in R, out L, out R) in dB. */
    static double readLevel (const char* frame, int index) noexcept;

    static bool readLimitedEdition (const char* frame) noexcept;

    //==============================================================================
    /** The unit value of an automatable id in a frame, limited to the control's
        range; -1 for ids the frame does not carry (10 to 18). */
    static int readUnitValue (const char* frame, int id) noexcept;

    /** Bit 3 of byte 11, in place (0 or 8). */
    static int readQuantizeKnobs (const char* frame) noexcept;

    /** Stores a unit value into a frame, leaving every other bit as it was; -1 writes nothing. */
    static void writeUnitValue (char* frame, int id, int unitValue) noexcept;

    /** Stores the knob-quantising bit (0 or 8); a negative value writes nothing. */
    static void writeQuantizeKnobs (char* frame, int unitValue) noexcept;

    /** Physical value of a unit value; ids 10 to 18 give -1. */
    static float toPhysicalValue (int id, int unitValue) noexcept;

    /** Unit value of a physical value, limited to the control's range; ids 10 to 18 give -1. */
    static int toUnitValue (int id, float physicalValue) noexcept;

    /** Index of the HI CUT position nearest to a knob position; ties go to the higher one. */
    static int nearestHiCutIndex (float position) noexcept;

    /** Largest valid unit value of an automatable id; -1 for ids the frame does not carry. */
    static int maxUnitValue (int id) noexcept;

    /** Byte offset of an automatable id; -1 for ids the frame does not carry. */
    static int offsetOf (int id) noexcept;
};
