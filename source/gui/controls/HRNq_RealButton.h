#pragma once

#include "gui/controls/HRNq_Button.h"

/**
    A hardware-style button: one round clickable area and one diode that lights
    while the bound parameter is on. The front panel's ENGAGE button is one
    (HRNq_RealButton (1, 1)); the stepped switches build on it and add positions.
*/
class HRNq_RealButton : public HRNq_Button
{
public:
    HRNq_RealButton (const size_t& nButtons, const size_t& nPositions);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_RealButton)
};
