#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The mappings that the chart's nodes, handles, value boxes and audition
    overlay share: the logarithmic frequency axis, the conversion to decibels and
    the frequencies of the unit's stepped frequency switches.
*/
namespace ChartGeometry
{
/** Drawn for a gain that has no decibel value (exactly 0, or not a number), in dB:
    far below any chart, yet still a point of the curve. */
constexpr float silentDecibels = -10000.0f;

/** 20 log10 (gain) in dB; silentDecibels for a gain of 0 or a result that is not finite. */
float toDecibels (float gain) noexcept;

/** Converts count linear gains to dB in place. */
void toDecibels (float* gains, int count) noexcept;

/** The range with both limits truncated to whole Hz, as the curve grids keep it. */
juce::Range<float> wholeHz (juce::Range<float> range) noexcept;

/** Frequency in Hz of point index of a grid of count points spread logarithmically
    over range: point 0 is range.getStart(), the last lies one step below range.getEnd(). */
double gridFrequency (juce::Range<float> range, int index, int count) noexcept;

/** Frequency in Hz at pixel x of a chart width pixels wide on range. */
double frequencyAtX (juce::Range<float> range, double x, int width) noexcept;

/** The pixel column (rounded to the nearest) of a frequency on range, width pixels wide. */
int columnOfFrequency (juce::Range<float> range, double frequency, int width) noexcept;

/** The position a stored choice value stands for: the nearest integer, halves away from 0. */
int positionOf (float value) noexcept;

/** Frequency in Hz of a position of "LO Hz" (20, 30, 60, 100), "HI BOOST KHz"
    (3000 … 28000) or "HI CUT KHz" (5000, 10000, 20000); a position beyond the
    last gives the last frequency. 0 for any other id. */
float frequencyOfPosition (int paramId, int position) noexcept;
/** The GUI scale a "SCALE FACTOR" value gives, as the window takes it: a number
    limited to 0.5 … 2; anything that is not a finite number keeps current. */
float scaleFrom (const juce::var& scaleFactor, float current) noexcept;
} // namespace ChartGeometry
