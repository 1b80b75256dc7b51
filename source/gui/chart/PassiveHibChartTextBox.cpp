/*
 * Sets up the HI BOOST value box with one line for each of the band's three parameters.
 */
#include "gui/chart/PassiveHibChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

// The trailing true on the frequency line lets a typed 16 mean 16 kHz.
PassiveHibChartTextBox::PassiveHibChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, hiBoostBackgroundId,
                    { { Kind::steppedFrequency, hiBoostKHz, -1, 1000.0f, " kHz", "Hz", true },
                      { Kind::knob, hiBoost, -1, 1.0f, {}, {} },
                      { Kind::knob, hiBoostCurve, -1, 1.0f, " BW", "BW" } },
                    { hiBoostKHz, hiBoost, hiBoostCurve })
{
    paramIds = { hiBoostKHz, hiBoost, hiBoostCurve };
}
