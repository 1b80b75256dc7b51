/*
 * Renders the glowing lamp, passing half the component's width as its size.
 */
#include "gui/controls/ButtonLightDiode.h"

#include <qv_gui/qv_gui.h>

void ButtonLightDiode::resized()
{
    juce::prepareLightDiodeImage (diodeImage, (float) getWidth() * 0.5f, diodeColour);
}
