/*
 * Sets up the low-pass value box with a frequency line and a slope line.
 */
#include "gui/chart/LpfChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

// The factor 1000 goes with the kHz suffix: 12000 Hz corresponds to 12 kHz.
LpfChartTextBox::LpfChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, digitalFilterBackgroundId,
                    { { Kind::frequency, lpfFrequency, -1, 1000.0f, " kHz", "Hz" },
                      { Kind::filterSlope, lpfEngage, lpfSlope, 1.0f, {}, "dB" } },
                    { lpfFrequency, lpfEngage, lpfSlope })
{
    paramIds = { lpfFrequency, -1, lpfEngage };
}
