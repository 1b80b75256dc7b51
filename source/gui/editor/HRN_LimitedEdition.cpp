/*
 * Draws two overlapping words in boxes and type sized from the component's height, and lets mouse
 * clicks through to what lies beneath.
 */
#include "gui/editor/HRN_LimitedEdition.h"
#include "gui/theme/GuiTheme.h"

HRN_LimitedEdition::HRN_LimitedEdition()
    : font (GuiTheme::scriptFont()), colour (GuiTheme::logoColour)
{
    setInterceptsMouseClicks (false, false);
}

HRN_LimitedEdition::~HRN_LimitedEdition() = default;

void HRN_LimitedEdition::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    // At a height of 50 the boxes run from 0 to 30 and from 20 to 50.
    const auto wordHeight = juce::roundToInt (0.6 * h);

    g.setColour (colour);
    g.setFont (font.withHeight (0.6f * (float) h));
    g.drawText ("Limited", 0, 0, getWidth(), wordHeight, juce::Justification::centred);
    g.drawText ("Edition", 0, juce::roundToInt (0.4 * h), getWidth(), wordHeight, juce::Justification::centred);
}
