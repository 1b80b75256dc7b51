/*
 * Layers two children over the same bounds: the analyser is added first, so the chart lies in
 * front of it.
 */
#include "gui/analyser/HrnqChartView.h"

HrnqChartView::HrnqChartView (HRNqPluginInstance& owner, HRNqParamsManager& registry)
    : instance (owner),
      paramsManager (registry),
      analyserView (owner, registry),
      chartPanel (registry)
{
    // The analyser view shows itself while the analyser is on.
    addChildComponent (analyserView);

    // Matches the range the analyser view gives its curves and ruler, so a frequency falls at the
    // same place in both.
    chartPanel.setChartFrequencyRange ({ 10.0f, 35000.0f });
    chartPanel.setChartGainRange ({ -20.0f, 20.0f });
    addAndMakeVisible (chartPanel);
}

HrnqChartView::~HrnqChartView() = default;

void HrnqChartView::resized()
{
    analyserView.setBounds (getLocalBounds());
    chartPanel.setBounds (getLocalBounds());
}

void HrnqChartView::visibilityChanged()
{
    chartPanel.setVisible (isVisible());
}

void HrnqChartView::paintOverChildren (juce::Graphics& g)
{
    analyserView.ruler.drawRullerOnlyCursor (g);
}
