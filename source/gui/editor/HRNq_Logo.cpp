/*
 * Draws three centred lines of lettering; resized() works out their places and type sizes from the
 * height, and paint() only uses them. The type heights are 0 until the first resize.
 */
#include "gui/editor/HRNq_Logo.h"
#include "gui/theme/GuiTheme.h"

HRNq_Logo::HRNq_Logo()
    : font (GuiTheme::calibriFontBold()), colour (GuiTheme::logoColour)
{
    setInterceptsMouseClicks (false, false);
}

HRNq_Logo::~HRNq_Logo() = default;

void HRNq_Logo::resized()
{
    // The fractions fit a height of 46, where the lines start at 0, 14 and 30, the title boxes are
    // 18 high and the type is about 16 and 9.
    const auto h = (double) getHeight();
    line2Top = juce::roundToInt (0.30434 * h);
    line3Top = juce::roundToInt (0.6521739 * h);
    lineHeight = juce::roundToInt (0.3913 * h);
    line3Height = juce::roundToInt (0.21739 * h);
    titleHeight = (float) (0.3478 * h);
    versionHeight = (float) (0.1956 * h);
}

void HRNq_Logo::paint (juce::Graphics& g)
{
    g.setColour (colour);

    g.setFont (font.withHeight (titleHeight));
    g.drawText ("STEREO PASSIVE", 0, 0, getWidth(), lineHeight, juce::Justification::centred);
    g.drawText ("EQUALIZER", 0, line2Top, getWidth(), lineHeight, juce::Justification::centred);

    g.setFont (font.withHeight (versionHeight));
    g.drawText (juce::String ("v") + JucePlugin_VersionString, 0, line3Top, getWidth(), line3Height,
                juce::Justification::centredTop);
}
