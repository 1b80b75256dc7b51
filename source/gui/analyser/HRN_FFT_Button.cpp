/*
 * Draws toggle buttons in several looks, preparing pictures or paths in resized() so that painting
 * mostly just places them. Pictures are rendered with the text colour of that moment, so a later
 * colour change shows in them after the next resize. The text variant prepares two paths instead
 * and shares its enabled look with its subclass.
 */
#include "gui/analyser/HRN_FFT_Button.h"

HRN_FFT_Button::HRN_FFT_Button()
    : juce::Button ("button")
{
    setClickingTogglesState (true);
}

void HRN_FFT_Button::resized()
{
    if (drawFunction != nullptr)
    {
        drawFunction (image, getWidth(), getHeight(), textColour);
        // Nothing here clears this again, so once the draw function has run the text look is no
        // longer used; if the image it left is invalid, nothing is painted.
        imageReady = true;
    }
}

void HRN_FFT_Button::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // The toggle wins: a button that is on stays at full strength even while pressed.
    const auto alpha = getToggleState() ? 1.0f : isButtonDown ? 0.5f : isMouseOver ? 0.7f : 0.4f;

    if (imageReady)
    {
        if (image.isValid())
        {
            g.setOpacity (alpha);
            g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
        }

        return;
    }

    // For the background the order is reversed: pressing and hovering come before the toggle
    // state.
    const auto background = isButtonDown ? mouseDownColour
                          : isMouseOver  ? mouseOverColour
                          : getToggleState() ? normalOnColour : normalOffColour;
    const auto h = (float) getHeight();
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.15f * h);

    g.setColour (textColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (alpha * 255.0f))));
    g.setFont (0.6f * h);
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

//==============================================================================
void HRN_FFT_ShapeButton::resized()
{
    HRN_FFT_Button::resized();

    if (shapeDrawFunction != nullptr)
        shapeDrawFunction (shapeImage, getWidth(), getHeight(), textColour);
}

void HRN_FFT_ShapeButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setOpacity (getToggleState() ? 1.0f : 0.4f);

    if (shapeImage.isValid())
        g.drawImageTransformed (shapeImage, juce::AffineTransform::scale (0.5f));
}

//==============================================================================
void HRN_FFT_TextButton::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto t = 0.025f * h;
    const auto corner = 0.15f * h;

    fillPath.clear();
    fillPath.addRoundedRectangle (0.0f, 0.0f, w, h, corner);

    juce::Path outline;
    // Insetting by half the stroke keeps its outer edge on the button's bounds. At h = 40 the
    // stroke is 1 pixel wide, the inset 0.5 and the corner radius 5.5.
    outline.addRoundedRectangle (0.5f * t, 0.5f * t, w - t, h - t, corner - 0.5f * t);
    outlinePath.clear();
    juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outlinePath, outline);
}

void HRN_FFT_TextButton::paintEnabled (juce::Graphics& g)
{
    g.setColour (normalOnColour);
    g.fillPath (outlinePath);

    if (getToggleState())
        g.fillPath (fillPath);

    g.setColour (textColour.withAlpha (getToggleState() ? 1.0f : 0.4f));
    g.setFont (0.6f * (float) getHeight());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

void HRN_FFT_TextButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (isEnabled())
    {
        paintEnabled (g);
        return;
    }

    // The disabled look ignores the toggle state: the outline is at about 5 percent and the text
    // at 20 percent.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
    g.fillPath (outlinePath);
    g.setColour (textColour.withAlpha ((juce::uint8) 0x33));
    g.setFont (0.6f * (float) getHeight());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

void HRN_FFT_InputFftButton::paintButton (juce::Graphics& g, bool, bool)
{
    paintEnabled (g);
}
