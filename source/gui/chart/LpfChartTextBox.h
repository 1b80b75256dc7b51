#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the low-pass band: the frequency in kHz over the slope ("OFF",
    "12 dB/oct" or "24 dB/oct"). */
class LpfChartTextBox : public ChartTextBox
{
public:
    explicit LpfChartTextBox (HRNqParamsManager& registry);
};
