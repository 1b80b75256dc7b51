/*
 * Paints the picture that a subclass's resized leaves in diodeImage, unscaled at the top left
 * corner.
 */
#include "gui/controls/ButtonDiode.h"

ButtonDiode::~ButtonDiode() = default;

void ButtonDiode::paint (juce::Graphics& g)
{
    if (diodeImage.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (diodeImage, 0, 0);
}

std::unique_ptr<juce::AccessibilityHandler> ButtonDiode::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

void ButtonDiode::setDiodeColour (juce::Colour colour)
{
    diodeColour = colour;

    // Without a size the colour is only stored, and the first resized picks it up.
    if (getWidth() > 0 && getHeight() > 0)
    {
        // A picture of another size makes the lamp renderer draw again.
        diodeImage = juce::Image (juce::Image::ARGB, 1, 1, true);
        resized();
    }
}
