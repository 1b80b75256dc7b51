#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the LO BOOST band: the "LO Hz" frequency over the knob value. */
class PassiveLobChartTextBox : public ChartTextBox
{
public:
    explicit PassiveLobChartTextBox (HRNqParamsManager& registry);
};
