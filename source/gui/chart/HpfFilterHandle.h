#pragma once

#include "gui/chart/DigitalFilterHandle.h"

/** The handle of the digital high-pass filter: dragged along the frequency axis
    within 20 … 250 Hz; its value box shows the frequency and the slope. */
class HpfFilterHandle : public DigitalFilterHandle
{
public:
    HpfFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                     juce::Point<float>& handlePoint);
};
