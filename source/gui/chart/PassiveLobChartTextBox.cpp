/*
 * Sets up the LO BOOST value box with a frequency line and a knob line.
 */
#include "gui/chart/PassiveLobChartTextBox.h"

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

PassiveLobChartTextBox::PassiveLobChartTextBox (HRNqParamsManager& registry)
    : ChartTextBox (registry, loBoostBackgroundId,
                    { { Kind::steppedFrequency, loHz, -1, 1.0f, " Hz", "Hz" },
                      { Kind::knob, loBoost, -1, 1.0f, {}, {} } },
                    { loHz, loBoost })
{
    // The last slot is -1 because this band has no curve.
    paramIds = { loHz, loBoost, -1 };
}
