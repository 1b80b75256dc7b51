/*
 * Checks how single values are packed into the HID frame and read back, without a bridge object, a
 * unit or a message loop. A value has three forms: the byte in the frame, the integer unit value
 * and the physical value the registry holds. Reading goes through HRNqHidFrame and then a
 * conversion lambda from HRNqHidBridge; writing uses two of the bridge's lambdas, one to convert
 * and one to store. The tables hold worked pairs, among them range ends, odd bytes and values that
 * are not numbers.
 */
#include <gtest/gtest.h>

#include "hid/HRNqHidBridge.h"
#include "hid/HRNqHidFrame.h"
#include "core/ParamData.h"

using namespace ParamData;

namespace
{
using Frame = std::array<char, HRNqHidFrame::size>;

// Takes the raw unit value from the frame, then converts it: loCut's byte 55 becomes 5.5.
float physicalFromFrame (const Frame& frame, int id)
{
    return HRNqHidBridge::getLambdaHidIntToFloat (id) (HRNqHidFrame::readUnitValue (frame.data(), id));
}

// The reverse path, changing the frame in place: gain 0.1 becomes unit value 81, which is then
// stored in gain's byte.
void writePhysical (Frame& frame, int id, float value)
{
    HRNqHidBridge::getLambdaUpdateFrame (id) (frame.data(), HRNqHidBridge::getLambdaHidFloatToInt (id) (value));
}

// Every front-panel field, both ways: the byte the unit sends or receives and
// the physical value the registry holds.
struct FieldCase { int id; int offset; juce::uint8 byte; float physical; };

// The boost and cut knobs except hiCut count in tenths. Gain does too, but with 80 as its zero:
// (81 - 80) / 10 = 0.1. The position of hiCut runs from 0 to 33 and is not linear, since 22 means
// 7.9 rather than 6.7. The loHz, hiBoostKHz and hiCutKHz bytes are plain choice indices, and
// engage is bit 1 of a shared byte.
const FieldCase fieldCases[] = {
    { engage,        11, 0x00, 0.0f },  { engage,        11, 0x02, 1.0f },
    { loBoost,       12, 0,    0.0f },  { loBoost,       12, 7,    0.7f },  { loBoost, 12, 100, 10.0f },
    { loCut,         13, 55,   5.5f },
    { hiBoost,       14, 32,   3.2f },
    { hiCut,         15, 0,    0.0f },  { hiCut,         15, 22,   7.9f },  { hiCut,   15, 33,  10.0f },
    { hiBoostCurve,  16, 100,  10.0f },
    { gain,          17, 0,    -8.0f }, { gain,          17, 80,   0.0f },  { gain,    17, 81,  0.1f }, { gain, 17, 160, 8.0f },
    { loHz,          18, 3,    3.0f },
    { hiBoostKHz,    19, 9,    9.0f },
    { hiCutKHz,      20, 2,    2.0f },
};

TEST (HidFrame, EveryFieldBothWays)
{
    for (const auto& c : fieldCases)
    {
        SCOPED_TRACE (testing::Message() << paramName[c.id] << " byte " << (int) c.byte);

        Frame in {};
        in[(size_t) c.offset] = (char) c.byte;
        EXPECT_FLOAT_EQ (physicalFromFrame (in, c.id), c.physical);

        Frame out {};
        writePhysical (out, c.id, c.physical);
        EXPECT_EQ ((juce::uint8) out[(size_t) c.offset], c.byte);

        // The frame started as zeros, so anything else outside the field's own byte is a stray
        // write.
        for (int i = 0; i < HRNqHidFrame::size; ++i)
            if (i != c.offset)
                EXPECT_EQ (out[(size_t) i], 0) << "byte " << i;
    }
}

TEST (HidFrame, ValuesTheUnitReportsBeyondTheFrontPanel)
{
    Frame f {};
    const juce::uint8 bytes[] = { 0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 0, 0x12, 0, 0x10,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0xFF, 0x38, 0x80, 0x00, 0x7F, 0xFF, 0x00, 0x05 };
    std::memcpy (f.data(), bytes, sizeof (bytes));

    // Four bytes, high byte first. With the top bit set, the number must still come out positive
    // in 64 bits, so the bytes may not be sign-extended.
    EXPECT_EQ (HRNqHidFrame::readSerialNumber (f.data()), 0xDEADBEEFll);
    EXPECT_FLOAT_EQ (HRNqHidFrame::readFirmwareVersion (f.data()), 1.2f);
    EXPECT_TRUE (HRNqHidFrame::readLimitedEdition (f.data()));
    // Levels are signed 16-bit tenths, high byte first: 0xFF38 is -200, hence -20.0. The expected
    // values pass through float because -3276.8f widened to double is not the double -3276.8.
    EXPECT_DOUBLE_EQ (HRNqHidFrame::readLevel (f.data(), 0), (double) -20.0f);
    EXPECT_DOUBLE_EQ (HRNqHidFrame::readLevel (f.data(), 1), (double) -3276.8f);
    EXPECT_DOUBLE_EQ (HRNqHidFrame::readLevel (f.data(), 2), (double) 3276.7f);
    EXPECT_DOUBLE_EQ (HRNqHidFrame::readLevel (f.data(), 3), (double) 0.5f);

    // The high digit is the whole part and the low one counts tenths, even above 9: 0x1F gives 1 +
    // 15 / 10 = 2.5. Firmware counts as new from 1.2 on.
    struct { juce::uint8 byte; float version; bool isNew; } firmware[] = {
        { 0x10, 1.0f, false }, { 0x11, 1.1f, false }, { 0x12, 1.2f, true }, { 0x1F, 2.5f, true }, { 0x00, 0.0f, false } };

    for (auto& c : firmware)
    {
        f[HRNqHidFrame::firmwareOffset] = (char) c.byte;
        EXPECT_FLOAT_EQ (HRNqHidFrame::readFirmwareVersion (f.data()), c.version) << (int) c.byte;
        EXPECT_EQ (HRNqHidFrame::isNewFirmware (HRNqHidFrame::readFirmwareVersion (f.data())), c.isNew) << (int) c.byte;
    }
}

TEST (HidFrame, KnobQuantisingTravelsAsABooleanInBit3)
{
    auto toVar = HRNqHidBridge::getNonAutomatableLambdaHidIntToVar (quantizeKnobs);
    auto fromVar = HRNqHidBridge::getNonAutomatableLambdaHidVarToInt (quantizeKnobs);
    auto write = HRNqHidBridge::getNonAutomatableLambdaUpdateFrame (quantizeKnobs);

    Frame f {};
    f[HRNqHidFrame::flagsOffset] = (char) 0xF7;   // every other bit set
    write (f.data(), fromVar (juce::var (true)));
    EXPECT_EQ ((juce::uint8) f[HRNqHidFrame::flagsOffset], 0xFF);
    // The type matters as well as the value: the var must hold a bool, not the integer 8 of the
    // masked bit.
    EXPECT_TRUE (toVar (HRNqHidFrame::readQuantizeKnobs (f.data())).isBool());
    EXPECT_TRUE ((bool) toVar (HRNqHidFrame::readQuantizeKnobs (f.data())));

    write (f.data(), fromVar (juce::var (false)));
    EXPECT_EQ ((juce::uint8) f[HRNqHidFrame::flagsOffset], 0xF7);
    EXPECT_FALSE ((bool) toVar (HRNqHidFrame::readQuantizeKnobs (f.data())));
    // A non-zero number counts as true. Cut to an integer first, 0.25 would become 0 and clear the
    // bit.
    EXPECT_EQ (fromVar (juce::var (0.25)), 8);
}

TEST (HidFrame, WritingAFlagLeavesTheOtherBitsOfItsByte)
{
    // Bit 1 is clear in all three patterns, so switching on and off again must restore them: 0x15
    // becomes 0x17, then 0x15.
    for (juce::uint8 others : { (juce::uint8) 0x00, (juce::uint8) 0xFD, (juce::uint8) 0x15 })
    {
        Frame f {};
        f[HRNqHidFrame::flagsOffset] = (char) others;
        writePhysical (f, engage, 1.0f);
        EXPECT_EQ ((juce::uint8) f[HRNqHidFrame::flagsOffset], (juce::uint8) (others | 0x02));
        writePhysical (f, engage, 0.0f);
        EXPECT_EQ ((juce::uint8) f[HRNqHidFrame::flagsOffset], (juce::uint8) (others & 0xFD));
    }
}

TEST (HidFrame, EveryValidUnitValueSurvivesTheRoundTrip)
{
    for (int id = 0; id <= hiCutKHz + 1; ++id)
    {
        const auto maxValue = HRNqHidFrame::maxUnitValue (id);

        for (int u = 0; u <= maxValue; ++u)
        {
            // Engage is sent as 0 or 2, so a 1 could not come back as itself.
            if (id == engage && u == 1)
                continue;   // only bit 1 counts

            const auto physical = HRNqHidBridge::getLambdaHidIntToFloat (id) (u);
            EXPECT_EQ (HRNqHidBridge::getLambdaHidFloatToInt (id) (physical), u) << paramName[id] << " " << u;
        }
    }
}

TEST (HidFrame, PhysicalValuesToUnitValues)
{
    // Tenths and choices are cut, not rounded: 0.29999 gives 2 and 2.9 gives 2, yet 0.7f must
    // still give 7 although a float cannot hold it exactly. Gain rounds: 0.05 lies at 80.5 and
    // gives 81. Engage is on only above 0.5.
    struct { int id; float physical; int unit; } cases[] = {
        { loBoost, 0.29999f, 2 },  { loBoost, 0.7f, 7 },     { loHz, 2.9f, 2 },
        { engage, 0.5f, 0 },       { engage, 0.51f, 2 },
        { hiCut, 7.85f, 22 },      { hiCut, 0.15f, 1 },      { hiCut, 0.5f, 2 },   { hiCut, -1.0f, 0 }, { hiCut, 12.0f, 33 },
        { gain, 0.05f, 81 },       { gain, -8.0f, 0 },       { gain, 8.0f, 160 },
        // Out of range or not a number: the nearest end, never a wrapped byte.
        { loBoost, 30.0f, 100 },   { loBoost, -2.0f, 0 },    { gain, 40.0f, 160 }, { hiBoostKHz, 12.0f, 9 },
        { loCut, std::numeric_limits<float>::quiet_NaN(), 0 }, { hiCut, std::numeric_limits<float>::quiet_NaN(), 0 },
        { gain, std::numeric_limits<float>::infinity(), 160 },
        // Digital parameters have no byte.
        { hpfFrequency, 100.0f, -1 }, { thd, 50.0f, -1 },
    };

    for (auto& c : cases)
        EXPECT_EQ (HRNqHidBridge::getLambdaHidFloatToInt (c.id) (c.physical), c.unit) << paramName[c.id] << " " << c.physical;
}

TEST (HidFrame, BytesOutsideAControlsRangeAreLimitedWhenRead)
{
    // Too large a byte reads as the end of the range: gain's 255 is taken as 160, hence 8.0.
    // Engage looks at its bit alone, so 0xFD is off although it is not zero.
    struct { int id; juce::uint8 byte; float physical; } cases[] = {
        { loBoost, 200, 10.0f }, { hiBoostCurve, 255, 10.0f }, { gain, 255, 8.0f },
        { hiCut, 34, 10.0f },    { hiCut, 250, 10.0f },
        { loHz, 255, 3.0f },     { hiBoostKHz, 10, 9.0f },     { hiCutKHz, 7, 2.0f },
        { engage, 0xFD, 0.0f },  { engage, 0xFF, 1.0f },
    };

    for (auto& c : cases)
    {
        Frame f {};
        f[(size_t) HRNqHidFrame::offsetOf (c.id)] = (char) c.byte;
        EXPECT_FLOAT_EQ (physicalFromFrame (f, c.id), c.physical) << paramName[c.id] << " " << (int) c.byte;
    }

    Frame f {};
    // A parameter without a byte gives -1, since 0 is a valid unit value.
    EXPECT_EQ (HRNqHidFrame::readUnitValue (f.data(), thd), -1);
}
} // namespace
