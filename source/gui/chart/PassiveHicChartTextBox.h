#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the HI CUT band: the frequency in kHz over the knob value. A
    typed frequency below 30 means kHz. */
class PassiveHicChartTextBox : public ChartTextBox
{
public:
    explicit PassiveHicChartTextBox (HRNqParamsManager& registry);
};
