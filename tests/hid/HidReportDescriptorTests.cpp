/*
 * Feeds hand-built HID report descriptors to the parser and checks the longest input and output
 * report, in bytes, and whether reports are numbered. Well-formed descriptors run through one
 * table, while broken ones must give an empty result instead of partial sizes. A last case uses
 * extreme field values to check the arithmetic.
 */
#include <gtest/gtest.h>

#include <HidReportDescriptor.h>

#include "FakeHidapiCalls.h"

namespace
{
std::optional<HidReportDescriptor::Sizes> parse (const std::vector<juce::uint8>& d)
{
    return HidReportDescriptor::parse (d.data(), d.size());
}

TEST (HidReportDescriptor, ReportSizesInBytes)
{
    struct Case { const char* name; std::vector<juce::uint8> descriptor; int in; int out; bool ids; };

    // Size and count carry over between items until changed. In the row with several numbered
    // reports, report 2 sets only a count of 16 and keeps the 8-bit size: 128 bits are 16 bytes,
    // plus the id byte makes 17, against 5 for report 1.
    const Case cases[] = {
        { "one report each way", FakeHidapiCalls::unitDescriptor (64, 64), 64, 64, false },
        { "numbered reports count their id byte", FakeHidapiCalls::unitDescriptor (64, 64, 5), 65, 65, true },
        { "different lengths", FakeHidapiCalls::unitDescriptor (32, 8), 32, 8, false },
        { "bit fields round up to bytes",
          { 0x75, 0x01, 0x95, 0x05, 0x81, 0x02,    // 5 one-bit fields
            0x75, 0x03, 0x95, 0x01, 0x81, 0x01 },  // 3 bits of padding
          1, 0, false },
        { "the longest of several numbered reports",
          { 0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02,
            0x85, 0x02, 0x95, 0x10, 0x81, 0x02, 0x91, 0x02 },
          17, 17, true },
        { "push and pop keep the globals",
          { 0x75, 0x08, 0x95, 0x02, 0xA4,          // push size 8 count 2
            0x95, 0x20, 0x91, 0x02,                // output of 32 bytes
            0xB4, 0x81, 0x02 },                    // pop: input of 2 bytes
          2, 32, false },
        { "long items are skipped",
          { 0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02 },
          3, 0, false },
    };

    for (auto& c : cases)
    {
        const auto sizes = parse (c.descriptor);
        // Must be an ASSERT: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE (sizes.has_value()) << c.name;
        EXPECT_EQ (sizes->maxInputReportSize, c.in) << c.name;
        EXPECT_EQ (sizes->maxOutputReportSize, c.out) << c.name;
        EXPECT_EQ (sizes->usesReportIds, c.ids) << c.name;
    }
}

TEST (HidReportDescriptor, MalformedDescriptorsGiveNoSizes)
{
    const std::vector<juce::uint8> bad[] = {
        {},
        { 0x75 },                          // item cut off before its data
        { 0x75, 0x08, 0x97, 0x01, 0x02 },  // four-byte item with three bytes
        { 0xFE, 0x05, 0x00, 0x01 },        // long item running past the end
    };

    // The four lengths differ (0, 1, 5, 4), so the byte count identifies the failing row.
    for (auto& d : bad)
        EXPECT_FALSE (parse (d).has_value()) << d.size() << " bytes";

    EXPECT_FALSE (HidReportDescriptor::parse (nullptr, 10).has_value());
}

TEST (HidReportDescriptor, HugeFieldCountsStayFinite)
{
    // size and count of 2^32 - 1 each: far beyond any buffer, and no overflow on the way.
    const std::vector<juce::uint8> d { 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02 };
    const auto sizes = parse (d);
    ASSERT_TRUE (sizes.has_value());
    // One field's product is just under 2^64 bits, so adding the second would wrap a 64-bit sum.
    // Only a lower bound is checked, which a wrapped negative or small size would miss.
    EXPECT_GT (sizes->maxInputReportSize, 4096);
}
} // namespace
