#pragma once

#include <qv_meters/qv_meters.h>

/**
    The grid and scales of the chart area. Over the analyser's own level and
    frequency labels it draws the EQ chart's gain grid: seven lines from +15 dB
    to -15 dB of a scale that spans ±20 dB over the chart's height, whatever
    the analyser's zoom, with their labels right of the analyser's level
    labels; and the frequency grid at every whole multiple of each decade.
*/
class VHRNq_FftRuller : public juce::QvFftRuller
{
public:
    VHRNq_FftRuller() = default;

    /** The seven gain lines and the frequency lines, as thin rectangles. */
    void updateLinesPath (juce::Path& path) override;

    /** The gain labels "15" to "-15" as glyph outlines. */
    void updateSpecialPath (juce::Path& path) override;

    /** Row of gain grid unit L (0 at the bottom edge, 40 at the top; 20 is 0 dB). */
    float rowOfGainUnit (int unit) const noexcept   { return rulerHeight - rulerHeight * (float) unit / 40.0f; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRNq_FftRuller)
};
