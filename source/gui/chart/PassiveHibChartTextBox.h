#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the HI BOOST band: the frequency in kHz, the knob value and the
    bandwidth ("HI BOOST CURVE"). A typed frequency below 30 means kHz. */
class PassiveHibChartTextBox : public ChartTextBox
{
public:
    explicit PassiveHibChartTextBox (HRNqParamsManager& registry);
};
