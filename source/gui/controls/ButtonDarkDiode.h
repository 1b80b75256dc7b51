#pragma once

#include "gui/controls/ButtonDiode.h"

/**
    An unlit diode of a hardware-style control: a metal ring around dark glass.
    It stands for one position of a switch (or for a push button) and takes
    clicks and keys for it; keyboard focus moves among the diodes of a control.

    On a switch it is exposed to accessibility clients as a radio button titled
    with its position's label and unit.
*/
class ButtonDarkDiode : public ButtonDiode
{
public:
    /** What a click or key asks of the owning control. */
    enum OnClickMode
    {
        selectThis = 0,     ///< select this diode's position (click, space, return, accessibility)
        stepNext = 1,       ///< step to the next position (right arrow)
        stepPrevious = 2    ///< step to the previous position (left arrow)
    };

    ButtonDarkDiode();
    ~ButtonDarkDiode() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void (OnClickMode)> onClick = [] (OnClickMode) {};

    /** The position this diode stands for; -1 for the single diode of a push button. */
    int positionIndex = -1;

    /** Set by the owner while this is the active position, or while a push button is on. */
    bool isOn = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonDarkDiode)
};
