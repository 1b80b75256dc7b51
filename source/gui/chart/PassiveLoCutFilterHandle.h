#pragma once

#include "gui/chart/VarnelHandle.h"

/** The handle of the LO CUT band: sideways it picks "LO Hz", up and down "LO CUT" (never
    above 0 dB); its value box sits below the disc. */
class PassiveLoCutFilterHandle : public VarnelHandle
{
public:
    PassiveLoCutFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                              juce::Point<float>& handlePoint);
};
