#pragma once

#include "gui/chart/ChartTextBox.h"

/** The value box of the high-pass band: the frequency in Hz over the slope ("OFF",
    "12 dB/oct" or "24 dB/oct"). */
class HpfChartTextBox : public ChartTextBox
{
public:
    explicit HpfChartTextBox (HRNqParamsManager& registry);
};
