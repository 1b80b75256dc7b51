#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HRNq_Button;
class ButtonDarkDiode;

/**
    Accessibility of a control that is on or off: a checkable element with the
    value "On" or "Off" (1 or 0), press and toggle actions, and a value that a
    client may set as a number or as the text on or off (in any case).

    What reading and operating the control mean is given by its Control record;
    the two handlers below fill it in for a push button and for a switch position.
*/
class QV_AccessibilityHandler : public juce::AccessibilityHandler
{
public:
    /** How the handler reads and operates its control. */
    struct Control
    {
        std::function<bool()> isOn;
        std::function<void()> press, toggle;
        std::function<void (bool)> setOn;   ///< what setting the value to on or off does
    };

    QV_AccessibilityHandler (juce::Component& component, juce::AccessibilityRole role, Control control);

    /** The framework's state, always checkable, and checked while the control is on. */
    juce::AccessibleState getCurrentState() const override;

    /** The value interface: On / Off, 1 / 0, a range of 0 to 1 in steps of 1. */
    class ValueInterface : public juce::AccessibilityValueInterface
    {
    public:
        explicit ValueInterface (const Control& c) : control (c) {}

        bool isReadOnly() const override                { return false; }
        double getCurrentValue() const override;
        juce::String getCurrentValueAsString() const override;
        void setValue (double newValue) override;
        void setValueAsString (const juce::String& newValue) override;
        AccessibleValueRange getRange() const override;

    private:
        const Control& control;
    };

private:
    QV_AccessibilityHandler (juce::Component&, juce::AccessibilityRole, std::unique_ptr<Control>);

    std::unique_ptr<Control> control;
};

/** The ENGAGE push button: a toggle button. Every action goes through the
    button's first clickable area, as a click does. */
class VHRN_ButtonAccessibilityHandler : public QV_AccessibilityHandler
{
public:
    explicit VHRN_ButtonAccessibilityHandler (HRNq_Button& button);
};

/** One position of a stepped switch: a radio button. Pressing it selects the
    position; setting it off only clears its checked flag. */
class VHRN_DiodeAccessibilityHandler : public QV_AccessibilityHandler
{
public:
    explicit VHRN_DiodeAccessibilityHandler (ButtonDarkDiode& diode);
};
