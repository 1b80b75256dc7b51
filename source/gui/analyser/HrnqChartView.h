#pragma once

#include "gui/analyser/VHRNq_FftAnalyserView.h"
#include "gui/chart/ChartPanel.h"

/**
    The chart area of the plug-in window: the EQ chart over the analyser, both
    filling it, with the analyser ruler's cursor read-out painted over both.
    The chart takes the mouse; the analyser only draws.
*/
class HrnqChartView : public juce::Component
{
public:
    HrnqChartView (HRNqPluginInstance& instance, HRNqParamsManager& registry);

    /** The EQ chart goes first, then the analyser. */
    ~HrnqChartView() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    HRNqPluginInstance& instance;
    HRNqParamsManager& paramsManager;
    VHRNq_FftAnalyserView analyserView;
    ChartPanel chartPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HrnqChartView)
};
