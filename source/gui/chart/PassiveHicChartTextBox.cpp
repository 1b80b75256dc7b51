/*
 * Sets up the HI CUT value box with a frequency line and a knob line.
 */
#include "gui/chart/PassiveHicChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

PassiveHicChartTextBox::PassiveHicChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, hiCutBackgroundId,
                    { { Kind::steppedFrequency, hiCutKHz, -1, 1000.0f, " kHz", "Hz", true },
                      { Kind::knob, hiCut, -1, 1.0f, {}, {} } },
                    { hiCutKHz, hiCut })
{
    // The last slot is -1 because this band has no curve.
    paramIds = { hiCutKHz, hiCut, -1 };
}
