/*
 * Measures and draws the texts of the toggles and buttons with the same fonts and areas, so that
 * what was found to fit is what appears. The owner sets the fonts and tickInset first, then asks
 * for the text areas and wraps the names, and leaves the result in a property of each toggle.
 * Drawing reads that property and does no wrapping of its own.
 */
#include "gui/editor/SettingsComponent_LAF.h"

const juce::Identifier SettingsComponent_LAF::wrappedTextProperty { "wrappedText" };

juce::Rectangle<int> SettingsComponent_LAF::getToggleTextArea (juce::Rectangle<int> toggleBounds) const
{
    // The same factor sizes the box in drawToggleButton(); the two must change together.
    const auto tick = toggleFont.getHeight() * 1.1f;
    // At the default sizes the text starts 4 + 16.5 + 6 pixels from the left and ends 4 before the
    // right edge. Dropping the origin gives the same area for bounds in the parent and local
    // bounds.
    return toggleBounds.withZeroOrigin()
                       .withTrimmedLeft (juce::roundToInt (tickInset + tick + 1.5f * tickInset))
                       .withTrimmedRight (juce::roundToInt (tickInset));
}

juce::Rectangle<int> SettingsComponent_LAF::getButtonTextArea (juce::Rectangle<int> buttonBounds) const
{
    // Leaves 6 pixels free on each side at a font height of 15.
    return buttonBounds.withZeroOrigin().reduced (juce::roundToInt (0.4f * buttonFont.getHeight()), 0);
}

juce::String SettingsComponent_LAF::wrapAtSpaces (const juce::String& text, const juce::Font& font, float width)
{
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    juce::StringArray lines;

    for (const auto& word : words)
    {
        // A word joins the last line if the two fit together, otherwise it starts a new one: "HPF
        // ENGAGE" stays whole or becomes "HPF" above "ENGAGE". A single word wider than width is
        // kept unbroken.
        if (! lines.isEmpty() && font.getStringWidthFloat (lines[lines.size() - 1] + " " + word) <= width)
            lines.set (lines.size() - 1, lines[lines.size() - 1] + " " + word);
        else
            lines.add (word);
    }

    return lines.joinIntoString ("\n");
}

void SettingsComponent_LAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    const auto tick = toggleFont.getHeight() * 1.1f;
    drawTickBox (g, button, tickInset, ((float) button.getHeight() - tick) * 0.5f, tick, tick,
                 button.getToggleState(), button.isEnabled(), isHighlighted, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (toggleFont);

    // Must follow setColour(), which would replace the opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    const auto wrapped = button.getProperties()[wrappedTextProperty].toString();
    const auto text = wrapped.isNotEmpty() ? wrapped : button.getButtonText();
    // The limit is the number of lines already in the text, and the scale of 1 rules out
    // squeezing.
    g.drawFittedText (text, getToggleTextArea (button.getLocalBounds()), juce::Justification::centredLeft,
                      juce::StringArray::fromLines (text).size(), 1.0f);
}

void SettingsComponent_LAF::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                         bool ticked, bool, bool, bool)
{
    // The framework insets its tick by fixed pixels (4 and 5), which leaves no room
    // for it in a box under about 10 pixels. In a box smaller than the one of the
    // design size (1.1 × 15 pixels) the corners shrink with the box and the insets
    // faster, so that the tick fills more of a small box, where the outline takes
    // a larger share.
    const auto unit = juce::jmin (1.0f, h / 16.5f);
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (box, 4.0f * unit, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // In a box of 8.25 pixels unit is 0.5, so the insets are 1 and 1.25 and the tick gets 6.25
        // × 5.75 pixels. At 16.5 pixels and above they are the full 4 and 5.
        g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (4.0f * unit * unit, 5.0f * unit * unit), false));
    }
}

void SettingsComponent_LAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (buttonFont);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText(), getButtonTextArea (button.getLocalBounds()),
                      juce::Justification::centred, 1, 1.0f);
}

juce::Font SettingsComponent_LAF::getTextButtonFont (juce::TextButton&, int)
{
    // Ignores the button's height, so that code asking for the font gets the one the text is drawn
    // with.
    return buttonFont;
}
