/*
 * Sets up the high-pass value box, whose slope line draws on both the engage and the slope
 * parameter.
 */
#include "gui/chart/HpfChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

HpfChartTextBox::HpfChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, digitalFilterBackgroundId,
                    { { Kind::frequency, hpfFrequency, -1, 1.0f, " Hz", "Hz" },
                      { Kind::filterSlope, hpfEngage, hpfSlope, 1.0f, {}, "dB" } },
                    { hpfFrequency, hpfEngage, hpfSlope })
{
    // The middle slot is -1 because this band has no knob parameter.
    paramIds = { hpfFrequency, -1, hpfEngage };
}
