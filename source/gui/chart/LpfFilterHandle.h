#pragma once

#include "gui/chart/DigitalFilterHandle.h"

/** The handle of the digital low-pass filter: dragged along the frequency axis
    within 1000 … 20000 Hz; its value box shows the frequency and the slope. */
class LpfFilterHandle : public DigitalFilterHandle
{
public:
    LpfFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                     juce::Point<float>& handlePoint);
};
