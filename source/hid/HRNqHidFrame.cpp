/*
 * Translates between the bytes of a report and the values the rest of the plug-in uses, with
 * stateless functions. Incoming bytes are limited by readUnitValue and turned into physical values
 * by toPhysicalValue; outgoing values pass through toUnitValue and are stored by writeUnitValue.
 * Both directions share one table of offsets and one of upper limits. An id without a place in the
 * frame yields -1, which the writers ignore, so callers needn't filter ids first.
 */
#include "hid/HRNqHidFrame.h"
#include "core/ParamData.h"

using namespace ParamData;

namespace
{
    juce::uint8 byteAt (const char* frame, int offset) noexcept
    {
        // Plain char may be signed; without the cast a byte of 0xC8 could read as -56 instead of
        // 200 and spoil the shifts and limits built on it.
        return (juce::uint8) frame[offset];
    }

    /** v limited to lo..hi, NaN counting as lo, then truncated toward zero. */
    int truncateWithin (float v, int lo, int hi) noexcept
    {
        if (! (v > (float) lo))
            return lo;

        // Limited before the cast, because converting a float outside int's range is undefined
        // behaviour.
        return v >= (float) hi ? hi : (int) v;
    }

    // The unit's HI CUT detents, scaled by ten.
    const auto& hiCutPositions = knobTableC;
}

juce::int64 HRNqHidFrame::readSerialNumber (const char* frame) noexcept
{
    juce::uint32 serial = 0;

    for (int i = 0; i < 4; ++i)
        serial = (serial << 8) | byteAt (frame, serialNumberOffset + i);

    // Widened from unsigned, so a serial number with its top bit set stays positive;
    // HRNqHidManager takes a negative one as not yet known.
    return (juce::int64) serial;
}

float HRNqHidFrame::readFirmwareVersion (const char* frame) noexcept
{
    const auto b = byteAt (frame, firmwareOffset);
    // 0x12 gives 1 + 2 * 0.1 = 1.2. The low nibble isn't limited to nine, so 0x1F gives 2.5.
    return (float) (b >> 4) + (float) (b & 0x0F) * 0.1f;
}

bool HRNqHidFrame::isNewFirmware (float version) noexcept
{
    // The limit lies midway between the neighbouring versions 1.1 and 1.2, so single-precision
    // rounding can't tip either across it.
    return (double) version > 1.15;
}

double HRNqHidFrame::readLevel (const char* frame, int index) noexcept
{
    jassert (index >= 0 && index < 4);
    // The assertion vanishes in release builds; the limit keeps a wrong index inside the four
    // levels, bytes 21 to 28.
    const auto offset = levelsOffset + 2 * juce::jlimit (0, 3, index);
    // Passing through a signed 16-bit type restores the sign: bytes FF 9C make 65436, which
    // becomes -100 and then -10.0 dB.
    const auto raw = (juce::int16) (juce::uint16) ((byteAt (frame, offset) << 8) | byteAt (frame, offset + 1));
    return (double) ((float) raw * 0.1f);
}

bool HRNqHidFrame::readLimitedEdition (const char* frame) noexcept
{
    return (byteAt (frame, flagsOffset) & limitedEditionBit) != 0;
}

//==============================================================================
int HRNqHidFrame::offsetOf (int id) noexcept
{
    switch (id)
    {
        case engage:        return flagsOffset;
        case loBoost:       return 12;
        case loCut:         return 13;
        case hiBoost:       return 14;
        case hiCut:         return 15;
        case hiBoostCurve:  return 16;
        case gain:          return 17;
        case loHz:          return 18;
        case hiBoostKHz:    return 19;
        case hiCutKHz:      return 20;
        default:            return -1;
    }
}

int HRNqHidFrame::maxUnitValue (int id) noexcept
{
    switch (id)
    {
        // The unit value of engage is its bit in place, so it is 0 or 2, never 1.
        case engage:        return engageBit;
        case loBoost:
        case loCut:
        case hiBoostCurve:
        case hiBoost:       return 100;
        case hiCut:         return numHiCutPositions - 1;
        case gain:          return 160;
        case loHz:          return 3;
        case hiBoostKHz:    return 9;
        case hiCutKHz:      return 2;
        default:            return -1;
    }
}

int HRNqHidFrame::readUnitValue (const char* frame, int id) noexcept
{
    const auto offset = offsetOf (id);

    if (offset < 0)
        return -1;

    if (id == engage)
        return byteAt (frame, offset) & engageBit;

    // A byte above the control's range counts as its maximum: 200 for loBoost is read as 100.
    return juce::jmin ((int) byteAt (frame, offset), maxUnitValue (id));
}

int HRNqHidFrame::readQuantizeKnobs (const char* frame) noexcept
{
    return byteAt (frame, flagsOffset) & quantizeKnobsBit;
}

void HRNqHidFrame::writeUnitValue (char* frame, int id, int unitValue) noexcept
{
    const auto offset = offsetOf (id);

    if (offset < 0 || unitValue < 0)
        return;

    // Engage shares its byte with other flags, so only its bit is replaced: writing 0 into 0x1A
    // leaves 0x18. Other controls own their byte, and the value must already be in range because
    // it is merely narrowed to eight bits.
    if (id == engage)
        frame[offset] = (char) ((byteAt (frame, offset) & ~engageBit) | (unitValue & engageBit));
    else
        frame[offset] = (char) (juce::uint8) unitValue;
}

void HRNqHidFrame::writeQuantizeKnobs (char* frame, int unitValue) noexcept
{
    if (unitValue >= 0)
        frame[flagsOffset] = (char) ((byteAt (frame, flagsOffset) & ~quantizeKnobsBit) | (unitValue & quantizeKnobsBit));
}

//==============================================================================
float HRNqHidFrame::toPhysicalValue (int id, int u) noexcept
{
    switch (id)
    {
        case engage:        return u != 0 ? 1.0f : 0.0f;
        case loBoost:
        case loCut:
        case hiBoostCurve:
        case hiBoost:       return (float) u * 0.1f;
        case loHz:
        case hiBoostKHz:
        case hiCutKHz:      return (float) u;
        // The index is limited before the lookup, so an out-of-range unit value can't read beyond
        // the table.
        case hiCut:         return (float) hiCutPositions[juce::jlimit (0, numHiCutPositions - 1, u)] / 10.0f;
        // Unit value 80 is 0 dB; the ends 0 and 160 are -8 and +8.
        case gain:          return (float) ((double) (u - 80) * 0.1);
        default:            return -1.0f;
    }
}

int HRNqHidFrame::toUnitValue (int id, float v) noexcept
{
    switch (id)
    {
        case engage:        return v > 0.5f ? engageBit : 0;
        case loBoost:
        case loCut:
        case hiBoostCurve:
        // Cuts off rather than rounds: 3.27 becomes 32.
        case hiBoost:       return truncateWithin (v * 10.0f, 0, 100);
        case loHz:
        case hiBoostKHz:
        case hiCutKHz:      return truncateWithin (v, 0, maxUnitValue (id));
        case hiCut:         return nearestHiCutIndex (v);
        // Gain is rounded to the nearest tenth: -2.34 gives 56.6 + 0.5, floored to 57, which reads
        // back as -2.3.
        case gain:          return truncateWithin (std::floor ((v + 8.0f) * 10.0f + 0.5f), 0, 160);
        default:            return -1;
    }
}

int HRNqHidFrame::nearestHiCutIndex (float position) noexcept
{
    const auto x = position * 10.0f;

    // Written as a negation so that NaN, like a position at or below the first detent, ends at
    // index 0.
    if (! (x > (float) hiCutPositions[0]))
        return 0;

    // Stops at the first detent not below x, which relies on the table rising from entry to entry.
    for (int i = 1; i < numHiCutPositions; ++i)
    {
        const auto upper = (float) hiCutPositions[i];

        if (x > upper)
            continue;

        // Between two positions the nearer wins; halfway goes up.
        const auto lower = (float) hiCutPositions[i - 1];
        // With neighbours at 20 and 30, x = 24 is 4 against 6 and takes the lower; x = 25 is a
        // tie, fails the strict comparison and takes the upper.
        return (x - lower) < (upper - x) ? i - 1 : i;
    }

    return numHiCutPositions - 1;
}
