/*
 * Lets accessibility clients read and operate on/off controls through a set of callbacks. Actions
 * and value changes both end in the Control record, whose callbacks reach the button or diode,
 * while state and value are read from it afresh on each query. The actions, the value interface
 * and the handler share one Control by reference, so it is kept on the heap for them. The two
 * derived handlers differ only in their role and callbacks.
 */
#include "gui/controls/QV_AccessibilityHandler.h"
#include "gui/controls/HRNq_Button.h"

namespace
{
    // The lambdas keep a reference, so control has to stay at the same address for as long as the
    // actions can be called.
    juce::AccessibilityActions makeActions (const QV_AccessibilityHandler::Control& control)
    {
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, [&control] { control.press(); })
            .addAction (juce::AccessibilityActionType::toggle, [&control] { control.toggle(); });
    }
}

//==============================================================================
QV_AccessibilityHandler::QV_AccessibilityHandler (juce::Component& c, juce::AccessibilityRole roleToUse, Control controlToUse)
    : QV_AccessibilityHandler (c, roleToUse, std::make_unique<Control> (std::move (controlToUse)))
{
}

// The base class is built first and takes references into *owned; moving the pointer into the
// member afterwards leaves the record at the same address. A Control held by value would move and
// leave those references dangling.
QV_AccessibilityHandler::QV_AccessibilityHandler (juce::Component& c, juce::AccessibilityRole roleToUse, std::unique_ptr<Control> owned)
    : AccessibilityHandler (c, roleToUse, makeActions (*owned), Interfaces (std::make_unique<ValueInterface> (*owned))),
      control (std::move (owned))
{
}

juce::AccessibleState QV_AccessibilityHandler::getCurrentState() const
{
    // Adds to the framework's own state, so flags such as focus are kept.
    auto state = AccessibilityHandler::getCurrentState().withCheckable();
    return control->isOn() ? state.withChecked() : state;
}

//==============================================================================
double QV_AccessibilityHandler::ValueInterface::getCurrentValue() const
{
    return control.isOn() ? 1.0 : 0.0;
}

juce::String QV_AccessibilityHandler::ValueInterface::getCurrentValueAsString() const
{
    return control.isOn() ? "On" : "Off";
}

void QV_AccessibilityHandler::ValueInterface::setValue (double newValue)
{
    // Rounds to the nearest step first: 0.4 becomes 0 and switches off, 0.6 becomes 1 and switches
    // on. Any other non-zero result also counts as on.
    control.setOn (juce::roundToInt (newValue) != 0);
}

void QV_AccessibilityHandler::ValueInterface::setValueAsString (const juce::String& newValue)
{
    // Text other than these two words leaves the control as it was.
    if (newValue.equalsIgnoreCase ("on"))
        control.setOn (true);
    else if (newValue.equalsIgnoreCase ("off"))
        control.setOn (false);
}

juce::AccessibilityValueInterface::AccessibleValueRange QV_AccessibilityHandler::ValueInterface::getRange() const
{
    return { { 0.0, 1.0 }, 1.0 };
}

//==============================================================================
VHRN_ButtonAccessibilityHandler::VHRN_ButtonAccessibilityHandler (HRNq_Button& button)
    : QV_AccessibilityHandler (button, juce::AccessibilityRole::toggleButton,
                               { [&button] { return button.isLit; },
                                 [&button] { button.setToggleState (! button.isLit, juce::sendNotification); },
                                 [&button] { button.setToggleState (! button.isLit, juce::sendNotification); },
                                 [&button] (bool on) { button.setToggleState (on, juce::sendNotification); } })
{
}

// The callbacks hold a reference to the diode, so it must outlive this handler. Selecting goes
// through the diode's onClick, which leaves the owner to update the whole row.
VHRN_DiodeAccessibilityHandler::VHRN_DiodeAccessibilityHandler (ButtonDarkDiode& diode)
    : QV_AccessibilityHandler (diode, juce::AccessibilityRole::radioButton,
                               { [&diode] { return diode.isOn; },
                                 [&diode] { diode.onClick (ButtonDarkDiode::selectThis); },
                                 [&diode]
                                 {
                                     // On an HRNq_Switch this flip does not last: onClick selects
                                     // the position and showPosition sets every diode's flag
                                     // again. Toggling the active position clears its flag and
                                     // then gets it back, so it stays selected.
                                     diode.isOn = ! diode.isOn;
                                     diode.onClick (ButtonDarkDiode::selectThis);
                                 },
                                 [&diode] (bool on)
                                 {
                                     // Off only clears this position's checked flag: a switch
                                     // always has a position, so nothing is written.
                                     if (on)
                                         diode.onClick (ButtonDarkDiode::selectThis);
                                     else
                                         diode.isOn = false;
                                 } })
{
}
