#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the snapshot settings window's toggles and buttons: their text
    in fonts the window sizes to its scale, so that every label fits whole.

    A toggle draws the text it is given in the property wrappedTextProperty
    (its name broken into lines at spaces), or its name when there is none,
    never breaking a word and never squeezing it; a text button draws its name
    on one line. The owner sets the fonts and the wrapped texts when it lays
    the toggles out.
*/
class SettingsComponent_LAF : public juce::LookAndFeel_V4
{
public:
    /** Name of the toggle property that holds its text broken into lines. */
    static const juce::Identifier wrappedTextProperty;

    /** Where a toggle of toggleBounds draws its text with toggleFont. */
    juce::Rectangle<int> getToggleTextArea (juce::Rectangle<int> toggleBounds) const;

    /** Where a text button of buttonBounds draws its text with buttonFont. */
    juce::Rectangle<int> getButtonTextArea (juce::Rectangle<int> buttonBounds) const;

    /** text broken into lines at spaces so that each line is at most width
        wide in font, as far as its words allow. */
    static juce::String wrapAtSpaces (const juce::String& text, const juce::Font& font, float width);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    /** The framework's tick box, with corners and tick insets that shrink with a box
        smaller than the design size's, so that the tick shows in a window scaled down. */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    juce::Font toggleFont { 15.0f }, buttonFont { 15.0f };
    float tickInset = 4.0f;     ///< from a toggle's left edge to its tick box, pixels
};
