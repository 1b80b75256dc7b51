#pragma once

#include "gui/chart/VarnelHandle.h"

/** The handle of the HI CUT band: sideways it picks "HI CUT KHz", up and down "HI CUT"; its
    value box sits below the disc. */
class PassiveHiCutFilterHandle : public VarnelHandle
{
public:
    PassiveHiCutFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                              juce::Point<float>& handlePoint);
};
