#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the LO CUT band: the "LO Hz" frequency over the knob value. */
class PassiveLocChartTextBox : public ChartTextBox
{
public:
    explicit PassiveLocChartTextBox (HRNqParamsManager& registry);
};
