#pragma once

#include "gui/controls/ButtonDiode.h"

/** The lit diode of a hardware-style control: a glowing lamp of its colour,
    moved over the active position (or shown while a push button is on). */
class ButtonLightDiode : public ButtonDiode
{
public:
    ButtonLightDiode() = default;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLightDiode)
};
