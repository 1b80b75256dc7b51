#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/chart/GraphColouredNode.h"

/**
    The part node of one band: draws the band's own contribution under the
    total curve and owns the band's drag handle (which owns the value box). It
    passes the chart's ranges, size and animation on to the handle.
*/
class VHRN_GraphPartNode : public GraphColouredNode
{
public:
    VHRN_GraphPartNode (int bandBit, juce::Colour colour);

    void setChartGainRange (juce::Range<float> range, bool propagate) override;
    void setChartFrequencyRange (juce::Range<float> range, bool propagate) override;

    /** Also gives the handle the chart size, sizes the value box (85 × 36, or
        85 × 54 for HI BOOST, times the handle's scale) and places the handle. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;

    /** Follows "SCALE FACTOR" and where the mouse is ("MOUSE OVER EDITOR",
        "MOUSE OVER FILTER", "MOUSE DRAG FILTER", as band bits); false for any
        other id, which the band's own class handles. */
    bool followChartState (int id, const juce::var& value);

    /** Creates the band's handle and value box, replacing any previous one. */
    virtual void defineHandle() = 0;

    /** Runs rebuildAndPlace (the curve rebuilt, the handle placed) and has only
        the pixels that the curve and the handle moved through repainted. */
    void refreshMovedOnly (const std::function<void()>& rebuildAndPlace);

    const int bandId;                       ///< ParamData::FilterHandleId
    std::unique_ptr<ChartHandle> handle;
    juce::Point<float> handlePoint;         ///< where the handle sits, chart pixels

private:
    std::vector<float> drawnCurve;          ///< the curve in dB as drawn before a refresh
};
