/*
 * Sets up one click area and one diode that share a single toggle path, since a click or key on
 * the diode calls the area's flip, and keeps a separate light above them that lets clicks through.
 */
#include "gui/controls/HRNq_RealButton.h"
#include "gui/theme/GuiTheme.h"

HRNq_RealButton::HRNq_RealButton (const size_t& numButtons, const size_t& numPositions)
    : HRNq_Button (numButtons, numPositions)
{
    buttonMode = 0;

    auto* diode = diodes.add (new ButtonDarkDiode());
    // HRNq_RealButton (1, 1) gives its diode -1; two or more positions give 0.
    diode->positionIndex = numPositions < 2 ? -1 : 0;
    addAndMakeVisible (diode);

    auto* area = toggleButtons.add (new HRNq_ToggleButton (*this));
    area->onClick = [this, area]
    {
        lastPressedButton = 0;
        toggleStateChanged (*area);
    };
    addAndMakeVisible (area);

    // A click or key on the diode acts as a press of the area.
    diode->onClick = [area] (ButtonDarkDiode::OnClickMode) { area->flip(); };

    descrLabel.setColour (juce::Label::textColourId, GuiTheme::labelColour);
    descrLabel.setJustificationType (juce::Justification::centred);

    lightDiode = std::make_unique<ButtonLightDiode>();
    lightDiode->setDiodeColour (GuiTheme::realDiodeLightColour);
    lightDiode->setInterceptsMouseClicks (false, false);
    // addChildComponent leaves the light hidden until it is shown.
    addChildComponent (*lightDiode);
    lightDiode->setAlwaysOnTop (true);
}
