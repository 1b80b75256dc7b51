/*
 * Takes clicks and keys for one diode and reports them to the owning control through onClick,
 * which decides what changes. positionIndex selects the behaviour: zero or more is a switch
 * position that also answers the arrow keys, -1 is a push button, and anything lower ignores keys.
 * The artwork is drawn in resized and kept in diodeImage for the base class to paint.
 */
#include "gui/controls/ButtonDarkDiode.h"
#include "gui/controls/QV_AccessibilityHandler.h"

#include <qv_gui/qv_gui.h>

ButtonDarkDiode::ButtonDarkDiode()
{
    setWantsKeyboardFocus (true);
}

ButtonDarkDiode::~ButtonDarkDiode() = default;

void ButtonDarkDiode::mouseDown (const juce::MouseEvent&)
{
    onClick (selectThis);
}

bool ButtonDarkDiode::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unused, so JUCE can offer it to the parent components.
    if (positionIndex < -1 || ! isEnabled())
        return false;

    const auto isPress = key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);

    if (positionIndex == -1)
    {
        if (! isPress)
            return false;

        // Flipped before the callback, so the owner already reads the new state from isOn.
        isOn = ! isOn;
        onClick (selectThis);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        isOn = false;
        onClick (stepNext);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        isOn = false;
        onClick (stepPrevious);
        return true;
    }

    if (isPress)
    {
        // The active position is already selected: the key is used, nothing changes.
        if (! isOn)
            onClick (selectThis);

        return true;
    }

    return false;
}

void ButtonDarkDiode::resized()
{
    // A width of 30 gives a margin q of 7.5, a ring 15 across and 2 thick, and glass 11 across.
    const auto w = (float) getWidth();
    const auto q = 0.25f * w;
    const auto m = std::round (w - 2.0f * q);   // the metal ring's outer diameter
    const auto u = m / 7.5f;                    // the ring's width

    diodeImage = juce::Image (juce::Image::ARGB, getWidth(), getWidth(), true);
    juce::Graphics g (diodeImage);

    // Both ends have the same colour, so the sweep around the ring closes without a seam.
    juce::ColourGradient metal (juce::Colour (0xff8e7472), m + q, q, juce::Colour (0xff8e7472), q, q, false);

    for (auto [position, argb] : { std::pair { 0.12, 0xff615e5eu }, { 0.25, 0xfff5f5f5u }, { 0.38, 0xff484242u },
                                   { 0.5, 0xff716a6au }, { 0.75, 0xff746967u } })
        metal.addColour (position, juce::Colour (argb));

    juce::fillConicalGradient (g, metal, m, w, 0.0f, 0.0f, u);

    const auto glass = juce::Rectangle<float> (q + u, q + u, m - 2.0f * u, m - 2.0f * u);
    g.setColour (juce::Colour (0xff646464));
    g.fillEllipse (glass);
    // The gradient grows slightly transparent outwards, letting the grey beneath lighten the rim.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff371c18), w * 0.5f, w * 0.5f,
                                             juce::Colour (0xd9371c18), w * 0.5f, q, true));
    g.fillEllipse (glass);
}

std::unique_ptr<juce::AccessibilityHandler> ButtonDarkDiode::createAccessibilityHandler()
{
    if (positionIndex < 0)
        return createIgnoredAccessibilityHandler (*this);

    return std::make_unique<VHRN_DiodeAccessibilityHandler> (*this);
}
