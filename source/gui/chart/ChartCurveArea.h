#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The pixels a curve of the chart (one point per pixel column, its stroke and
    the area it closes with the 0 dB line) can change when its points move: the
    columns that moved, as high as the curve travelled in them. One rectangle,
    since the renderer fills a path through a clip of many rectangles far more
    slowly than through one.
*/
namespace ChartCurveArea
{
/** What can change when the curve moves from oldDb to newDb (count values in
    dB each), drawn through dbToPixel (a gain transform that keeps x) with a
    stroke of the given thickness in pixels; empty when no value changed. */
juce::Rectangle<int> ofMove (const float* oldDb, const float* newDb, int count,
                             const juce::AffineTransform& dbToPixel, float strokeThickness);
} // namespace ChartCurveArea
