#include "gui/controls/HRNq_EncoderLabel.h"
#include "gui/controls/HRNq_Encoder.h"
#include "gui/theme/GuiTheme.h"

HRNq_EncoderLabel::HRNq_EncoderLabel (HRNq_Encoder& encoder)
    : colour (GuiTheme::labelColour), owner (encoder)
{
}

HRNq_EncoderLabel::~HRNq_EncoderLabel() = default;

void HRNq_EncoderLabel::mouseEnter (const juce::MouseEvent& e)   { owner.mouseEnter (e); }
void HRNq_EncoderLabel::mouseDown (const juce::MouseEvent& e)    { owner.mouseDown (e); }
void HRNq_EncoderLabel::mouseDrag (const juce::MouseEvent& e)    { owner.mouseDrag (e); }
void HRNq_EncoderLabel::mouseUp (const juce::MouseEvent& e)      { owner.mouseUp (e); }

void HRNq_EncoderLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    owner.mouseWheelMove (e, wheel);
}

void HRNq_EncoderLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    doubleClicked = true;
    owner.mouseDoubleClick (e);
}

void HRNq_EncoderLabel::mouseExit (const juce::MouseEvent& e)
{
    if (! doubleClicked)
        owner.mouseExit (e);

    doubleClicked = false;
}

void HRNq_EncoderLabel::paint (juce::Graphics& g)
{
    if (captions.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);

    const auto lineHeight = getHeight() / captions.size();

    for (int i = 0; i < captions.size(); ++i)
        g.drawFittedText (captions[i], 0, i * lineHeight, getWidth(), lineHeight, juce::Justification::centred, 1);
}
