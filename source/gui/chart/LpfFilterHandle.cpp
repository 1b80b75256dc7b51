/*
 * Configures the shared digital-filter handle with the low-pass parameters and passes it ownership
 * of a newly made value box.
 */
#include "gui/chart/LpfFilterHandle.h"
#include "gui/chart/LpfChartTextBox.h"

using namespace ParamData;

LpfFilterHandle::LpfFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                  juce::Point<float>& point)
    : DigitalFilterHandle (registry, band, c, point, { handleXDragLpf, lpfFrequency, lpfEngage, { 1000.0, 20000.0 }, auditionLpf },
                           std::make_unique<LpfChartTextBox> (registry))
{
}
