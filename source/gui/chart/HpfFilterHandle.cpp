/*
 * Configures the shared digital-filter handle with the high-pass parameters and passes it
 * ownership of a newly made value box.
 */
#include "gui/chart/HpfFilterHandle.h"
#include "gui/chart/HpfChartTextBox.h"

using namespace ParamData;

HpfFilterHandle::HpfFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                  juce::Point<float>& point)
    : DigitalFilterHandle (registry, band, c, point, { handleXDragHpf, hpfFrequency, hpfEngage, { 20.0, 250.0 }, auditionHpf },
                           std::make_unique<HpfChartTextBox> (registry))
{
}
