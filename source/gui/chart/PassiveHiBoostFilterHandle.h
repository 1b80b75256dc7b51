#pragma once

#include "gui/chart/VarnelHandle.h"

/** The handle of the HI BOOST band: sideways it picks "HI BOOST KHz", up and down "HI BOOST",
    and the wheel changes "HI BOOST CURVE"; its value box sits above the disc. */
class PassiveHiBoostFilterHandle : public VarnelHandle
{
public:
    PassiveHiBoostFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                                juce::Point<float>& handlePoint);
};
