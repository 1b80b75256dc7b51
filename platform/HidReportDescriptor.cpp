/*
 * Walks a HID report descriptor item by item, sums the bits of every input and output report under
 * its report id, and turns the largest sum of each direction into bytes. Global items set the
 * field size, field count and id that the main items after them use, so the order of items decides
 * the result. An item that runs past the end makes the whole parse fail.
 */
#include "HidReportDescriptor.h"

#include <map>

namespace
{
    enum ItemType { mainItem = 0, globalItem = 1 };
    enum MainTag { inputTag = 8, outputTag = 9 };
    enum GlobalTag { reportSizeTag = 7, reportIdTag = 8, reportCountTag = 9, pushTag = 10, popTag = 11 };

    constexpr juce::uint8 longItemPrefix = 0xFE;

    // No real report comes near this; it only keeps the sums finite.
    constexpr juce::int64 maxBitsPerReport = juce::int64 (1) << 24;

    struct Globals
    {
        juce::int64 reportSize = 0;    ///< bits per field
        juce::int64 reportCount = 0;   ///< fields per main item
        int reportId = 0;
    };
}

std::optional<HidReportDescriptor::Sizes> HidReportDescriptor::parse (const juce::uint8* data, size_t size)
{
    if (data == nullptr || size == 0)
        return std::nullopt;

    Globals globals;
    juce::Array<Globals> stack;
    std::map<int, juce::int64> inputBits, outputBits;
    bool usesIds = false;
    size_t pos = 0;

    while (pos < size)
    {
        const auto prefix = data[pos];

        if (prefix == longItemPrefix)
        {
            if (pos + 2 >= size)
                return std::nullopt;

            // A long item is its prefix, a length byte, a tag byte and then the data, hence 3 plus
            // the length.
            pos += 3 + (size_t) data[pos + 1];

            if (pos > size)
                return std::nullopt;

            continue;
        }

        // The size code 3 stands for four bytes. Prefix 0x75, for example, gives one data byte,
        // type 1 and tag 7: a report size.
        const size_t dataSize = (prefix & 3) == 3 ? 4 : (size_t) (prefix & 3);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;

        if (pos + 1 + dataSize > size)
            return std::nullopt;

        juce::uint32 value = 0;

        for (size_t i = 0; i < dataSize; ++i)
            value |= (juce::uint32) data[pos + 1 + i] << (8 * i);

        pos += 1 + dataSize;

        if (type == globalItem)
        {
            switch (tag)
            {
                case reportSizeTag:  globals.reportSize = value; break;
                case reportCountTag: globals.reportCount = value; break;
                case reportIdTag:    globals.reportId = (int) (value & 0xFF); usesIds = true; break;
                case pushTag:        stack.add (globals); break;
                case popTag:         if (! stack.isEmpty()) globals = stack.removeAndReturn (stack.size() - 1); break;
                default:             break;
            }
        }
        else if (type == mainItem && (tag == inputTag || tag == outputTag))
        {
            auto& bits = (tag == inputTag ? inputBits : outputBits)[globals.reportId];
            // Each factor is capped at 2^24 first, so the product is at most 2^48 and cannot
            // overflow 64 bits.
            const auto fieldBits = juce::jmin (maxBitsPerReport, globals.reportSize) * juce::jmin (maxBitsPerReport, globals.reportCount);
            bits = juce::jmin (maxBitsPerReport, bits + juce::jmin (maxBitsPerReport, fieldBits));
        }
    }

    auto longest = [usesIds] (const std::map<int, juce::int64>& bits)
    {
        juce::int64 bytes = 0;

        // Rounds up to whole bytes: 9 bits take 2 bytes, or 3 with the id byte. A direction
        // without fields stays 0 even when ids are used.
        for (auto& entry : bits)
            bytes = juce::jmax (bytes, (entry.second + 7) / 8);

        return (int) (bytes > 0 && usesIds ? bytes + 1 : bytes);
    };

    Sizes sizes;
    sizes.maxInputReportSize = longest (inputBits);
    sizes.maxOutputReportSize = longest (outputBits);
    sizes.usesReportIds = usesIds;
    return sizes;
}
