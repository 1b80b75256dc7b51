#pragma once

#include "gui/chart/VarnelHandle.h"

/** The handle of the LO BOOST band: sideways it picks "LO Hz", up and down "LO BOOST"; its
    value box sits above the disc. */
class PassiveLoBoostFilterHandle : public VarnelHandle
{
public:
    PassiveLoBoostFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                                juce::Point<float>& handlePoint);
};
