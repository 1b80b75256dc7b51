#pragma once

#include "gui/chart/GraphNode.h"

/**
    A node with two paths and the transform from chart coordinates (pixel
    column, gain in dB) to pixels: the top of the gain range lands on row 0, its
    bottom on row height, x stays.
*/
class GraphNodeWithPath : public GraphNode
{
public:
    /** Stores the range and recomputes the transform once a height is known. */
    void setChartGainRange (juce::Range<float> range, bool propagate) override;

    void setChartFrequencyRange (juce::Range<float> range, bool propagate) override;

    /** Stores the size; once the gain range is usable, reserves path space for
        3.2 coordinates per column and recomputes the transform. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    /** Recomputes dbToPixel when height > 0 and the gain range has a positive length. */
    void updateTransform();

    juce::Path firstPath, secondPath;
    juce::AffineTransform dbToPixel;
};
