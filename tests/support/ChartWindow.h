#pragma once

#include "core/HRNqPluginInstance.h"
#include "gui/chart/ChartPanel.h"

namespace qvtest
{
/**
    An EQ chart on a real processor's registry, alone in a window on the
    desktop, with axes that make pixels easy to reckon with: by default 1200
    pixels for 10 Hz … 100 kHz (300 pixels a decade, 100 Hz at x = 300) and 400
    pixels for -20 … +20 dB (10 pixels a dB, 0 dB on row 200).

    The chart's fades run on a clock of the fixture's own, which only moves
    when a test advances it.
*/
class ChartWindow
{
public:
    struct Axes
    {
        int width = 1200, height = 400;
        juce::Range<float> frequency { 10.0f, 100000.0f };
        juce::Range<float> gain { -20.0f, 20.0f };
    };

    ChartWindow() : ChartWindow (Axes{}) {}
    explicit ChartWindow (Axes axes, bool onDesktop = true);
    ~ChartWindow();

    HRNqPluginInstance& processor() noexcept    { return *instance; }
    HRNqParamsManager& registry() noexcept      { return instance->getParamsManager(); }
    ChartPanel& panel() noexcept                { return *chart; }
    juce::Component& window() noexcept          { return holder; }

    /** The handle of a band; asserts that it exists. */
    ChartHandle& handle (int band);

    /** x of a frequency, y of a gain, on the window's axes. */
    float xOf (double hz) const;
    float yOf (double db) const;

    /** Moves the fixture's clock by ms and lets the chart and the overlay take
        one display refresh each. */
    void advanceFades (double ms);

    /** What the chart does at a display refresh besides its fades: the rebuilds
        that values arriving together left waiting. */
    void displayRefresh();

    /** Closes the chart (the processor stays), as closing the window does. */
    void closeChart();

    /** The fixture's clock, in milliseconds. */
    double now = 1000.0;

private:
    Axes axes;
    std::unique_ptr<HRNqPluginInstance> instance;
    juce::Component holder;
    std::unique_ptr<ChartPanel> chart;
};
} // namespace qvtest
