/*
 * Sets up the LO CUT value box with a frequency line and a knob line.
 */
#include "gui/chart/PassiveLocChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

PassiveLocChartTextBox::PassiveLocChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, loCutBackgroundId,
                    { { Kind::steppedFrequency, loHz, -1, 1.0f, " Hz", "Hz" },
                      { Kind::knob, loCut, -1, 1.0f, {}, {} } },
                    { loHz, loCut })
{
    // The last slot is -1 because this band has no curve.
    paramIds = { loHz, loCut, -1 };
}
