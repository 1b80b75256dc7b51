/*
 * Stateless conversions between gain and decibels, hertz and pixel columns, and switch positions
 * and hertz. The axis functions work in log10, so a range must start above 0 and end higher, and
 * the width or count must not be 0.
 */
#include "gui/chart/ChartGeometry.h"
#include "core/ParamData.h"

namespace ChartGeometry
{
float toDecibels (float gain) noexcept
{
    if (gain == 0.0f)
        return silentDecibels;

    // A gain of 10 gives 20 dB. A negative gain makes log10 return NaN, which the finite test
    // below replaces.
    const auto db = 20.0f * std::log10 (gain);
    return std::isfinite (db) ? db : silentDecibels;
}

void toDecibels (float* gains, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        gains[i] = toDecibels (gains[i]);
}

juce::Range<float> wholeHz (juce::Range<float> range) noexcept
{
    return { std::trunc (range.getStart()), std::trunc (range.getEnd()) };
}

double gridFrequency (juce::Range<float> range, int index, int count) noexcept
{
    const auto lowest = std::log10 ((double) range.getStart());
    const auto span = std::log10 ((double) range.getEnd()) - lowest;
    // Dividing by count rather than count - 1 leaves the range end out: 20 to 20000 Hz with 3
    // points gives 20, 200 and 2000.
    return (double) range.getStart() * std::pow (10.0, (double) index * span / (double) count);
}

double frequencyAtX (juce::Range<float> range, double x, int width) noexcept
{
    const auto lowest = std::log10 ((double) range.getStart());
    const auto span = std::log10 ((double) range.getEnd()) - lowest;
    return std::pow (10.0, lowest + span * x / (double) width);
}

int columnOfFrequency (juce::Range<float> range, double frequency, int width) noexcept
{
    // Inverse of frequencyAtX up to rounding: on 20 to 20000 Hz and 300 pixels, 2000 Hz lies 2 of
    // 3 decades up, at column 200.
    return juce::roundToInt (std::log10 (frequency / (double) range.getStart()) * (double) width
                             / std::log10 ((double) range.getEnd() / (double) range.getStart()));
}

int positionOf (float value) noexcept
{
    return (int) std::round (value);
}

float frequencyOfPosition (int paramId, int position) noexcept
{
    static constexpr float loHz[] = { 20.0f, 30.0f, 60.0f, 100.0f };
    static constexpr float hiBoostKHz[] = { 3000.0f, 4000.0f, 5000.0f, 6000.0f, 8000.0f,
                                            10000.0f, 12000.0f, 16000.0f, 20000.0f, 28000.0f };
    static constexpr float hiCutKHz[] = { 5000.0f, 10000.0f, 20000.0f };

    const auto pick = [position] (const auto& table)
    {
        const auto last = (int) std::size (table) - 1;
        // A negative position also picks the last entry, so the index stays inside the table.
        return table[position >= 0 && position < last ? position : last];
    };

    switch (paramId)
    {
        case ParamData::loHz:         return pick (loHz);
        case ParamData::hiBoostKHz:   return pick (hiBoostKHz);
        case ParamData::hiCutKHz:     return pick (hiCutKHz);
        default:                      return 0.0f;
    }
}
float scaleFrom (const juce::var& scaleFactor, float current) noexcept
{
    const auto requested = (double) scaleFactor;
    return std::isfinite (requested) ? (float) juce::jlimit (0.5, 2.0, requested) : current;
}
} // namespace ChartGeometry
