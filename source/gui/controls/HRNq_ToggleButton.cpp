#include "gui/controls/HRNq_ToggleButton.h"
#include "gui/controls/HRNq_Button.h"

HRNq_ToggleButton::HRNq_ToggleButton (HRNq_Button& o)
    : juce::Button ({}), owner (&o)
{
    // Keys reach the control through its diodes; the areas stay out of the focus order.
    setWantsKeyboardFocus (false);
}

HRNq_ToggleButton::~HRNq_ToggleButton() = default;

bool HRNq_ToggleButton::isSwitchArea() const noexcept
{
    return owner->buttonMode != 0;
}

void HRNq_ToggleButton::flip()
{
    setToggleState (! getToggleState(), juce::sendNotification);
}

//==============================================================================
void HRNq_ToggleButton::mouseMove (const juce::MouseEvent&)
{
}

void HRNq_ToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    Button::mouseEnter (e);
}

void HRNq_ToggleButton::mouseExit (const juce::MouseEvent& e)
{
    Button::mouseExit (e);
    endPress();
}

void HRNq_ToggleButton::mouseDown (const juce::MouseEvent& e)
{
    Button::mouseDown (e);
    flip();

    if (isSwitchArea())
        owner->startRepeat (repeatInterval);
    else
        isPressedInside = true;
}

void HRNq_ToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    Button::mouseDrag (e);

    // Where this drag event is, rather than where the system's pointer is now.
    const auto inside = reallyContains (e.position, false);

    if (isSwitchArea())
    {
        // Off the area the repeat stops; back on it, the held area steps and repeats
        // again, as a new press would. A flip means a step on a switch, so leaving
        // makes none.
        if (inside && ! owner->isRepeating())
        {
            flip();
            owner->startRepeat (repeatInterval);
        }
        else if (! inside && owner->isRepeating())
        {
            owner->stopRepeat();
        }

        return;
    }

    // A push button's press dragged off the area is undone, and redone when dragged back.
    if (inside != isPressedInside)
    {
        isPressedInside = inside;
        flip();
    }
}

void HRNq_ToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // The framework's click on release sends one more click without a state change,
    // which the owners ignore.
    Button::mouseUp (e);
    endPress();
}

void HRNq_ToggleButton::endPress()
{
    if (! isSwitchArea())
        isPressedInside = false;
    else if (owner->isRepeating())
        owner->stopRepeat();
}

std::unique_ptr<juce::AccessibilityHandler> HRNq_ToggleButton::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void HRNq_ToggleButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    getLookAndFeel().drawButtonBackground (g, *this, juce::Colour(), isHighlighted, isDown);
}
