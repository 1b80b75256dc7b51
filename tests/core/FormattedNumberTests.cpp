#include <gtest/gtest.h>

#include <qv_core/qv_core.h>

#include <locale>

namespace
{
struct Typed
{
    juce::String text, unit;
    bool accepted;
    juce::String result;   // the text afterwards: the number, or what normalising left
};

juce::String digits (int count, const char* tail = "")
{
    return "1" + juce::String::repeatedString ("0", count - 1) + tail;
}

void expectParsed (const Typed& c)
{
    auto text = c.text;
    EXPECT_EQ (juce::isFormattedToNumber (text, c.unit), c.accepted) << c.text << " [" << c.unit << "]";
    EXPECT_EQ (text, c.result) << c.text << " [" << c.unit << "]";
}

TEST (FormattedNumber, TypedValuesTable)
{
    const Typed cases[] = {
        // units, case and the kilo suffix
        { "2khz", "Hz", true, "2000" },
        { "2 kHz", "Hz", true, "2000" },
        { "  440 HZ ", "hz", true, "440" },
        { "1,5 khz", "Hz", true, "1500" },
        { "2k hz", "Hz", false, "2k" },          // the k must touch the unit
        { "2k", "Hz", false, "2k" },             // no unit, so k is just a letter
        { "Hz", "Hz", false, "" },
        { "khz", "Hz", false, "" },
        { "-3 db", "dB", true, "-3" },
        { "6DB", "dB", true, "6" },
        { "0.5b", "dB", true, "5" },             // bel in a decibel field
        { "-1,5 B", "dB", true, "-15" },
        { "0.7 bw", "BW", true, "0.7" },
        { "50 %", "%", true, "50" },
        { "2 db", "Hz", false, "2db" },          // another field's unit
        { "12 Hz", "", false, "12Hz" },          // no unit: letters are refused, case is kept

        // plain numbers: six significant digits, trailing zeros dropped
        { "0.1", "", true, "0.1" },
        { "12.50", "", true, "12.5" },
        { "-7", "", true, "-7" },
        { "100000", "", true, "100000" },
        { "1234567", "", true, "1.23457e+06" },
        { "0.00001", "", true, "1e-05" },
        { "1 000,5", "", true, "1000.5" },
        { "+5", "", true, "5" },

        // operations: two decimals
        { "3/4", "", true, "0.75" },
        { "3:4", "", true, "0.75" },
        { "100*2", "", true, "200.00" },
        { "1.5+2.5", "", true, "4.00" },
        { "-5-3", "", true, "-8.00" },
        { "10 - 2,5", "", true, "7.50" },
        { "3/-2", "", true, "-1.50" },
        { "2/4 kHz", "Hz", true, "500.00" },     // the factor applies to the result
        { "1+1khz", "Hz", true, "2000.00" },

        // division by zero gives 1000, whatever the factor
        { "3/0", "", true, "1000" },
        { "0:0", "", true, "1000" },
        { "2/0 khz", "Hz", true, "1000" },

        // refused combinations
        { "1.5-2.5", "", false, "1.5-2.5" },     // the digit after the minus closes the operation
        { "5--3", "", false, "5--3" },
        { "1.2.3", "", false, "1.2.3" },
        { "1+2+3", "", false, "1+2+3" },
        { "2**3", "", false, "2**3" },
        { "1e5", "", false, "1e5" },
        { juce::String::fromUTF8 ("5 µs"), "", false, juce::String::fromUTF8 ("5µs") },
        { juce::String::fromUTF8 ("\xef\xbc\x95"), "", false, juce::String::fromUTF8 ("\xef\xbc\x95") },   // a full-width 5
        { "", "", false, "" },
        { "   ", "", false, "" },

        // trailing and lone operators: the missing operand reads as 0
        { "5-", "", true, "5.00" },
        { "5+", "", true, "5.00" },
        { "5*", "", true, "0.00" },
        { "5/", "", true, "1000" },
        { "-", "", true, "0" },
        { "*", "", true, "0" },
        { "/5", "", true, "0" },
        { ".", "", true, "0" },
    };

    for (const auto& c : cases)
        expectParsed (c);
}

TEST (FormattedNumber, ResultsBeyondSinglePrecisionAreRefused)
{
    const auto huge = digits (40);              // 1e39, beyond the largest float
    const auto enormous = digits (2000);        // far beyond what a number reader keeps

    const Typed cases[] = {
        { huge, "", false, huge },
        { enormous, "", false, enormous },
        { digits (40, "*0"), "", false, digits (40, "*0") },       // infinity times 0
        { digits (2000, "-1"), "", false, digits (2000, "-1") },
        { digits (39, " khz"), "Hz", false, digits (39) },         // 1e38 kHz
        { digits (40, "/0"), "", true, "1000" },                   // division by zero as ever
        { digits (39), "", true, "1e+38" },                        // the largest that fits
        { "0." + juce::String::repeatedString ("0", 3000) + "1", "", true, "0" },
    };

    for (const auto& c : cases)
        expectParsed (c);
}

/** Numbers written with a comma, as several of the hosts' users' locales do. */
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST (FormattedNumber, IndependentOfTheProcessLocale)
{
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimals()));

    const Typed cases[] = {
        { "3/4", "", true, "0.75" },
        { "1,5 khz", "Hz", true, "1500" },
        { "1234567", "", true, "1.23457e+06" },
        { "0,25", "", true, "0.25" },
    };

    for (const auto& c : cases)
        expectParsed (c);

    std::locale::global (previous);
}

} // namespace
