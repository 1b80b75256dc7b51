/*
 * Makes the caption act as part of its knob by handing its mouse events to the owning encoder, and
 * draws the caption's words stacked in equal lines. The events are passed on unconverted, in the
 * caption's own coordinates.
 */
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
    // The first exit after a double-click is withheld from the knob; clearing the flag lets the
    // following ones through.
    if (! doubleClicked)
        owner.mouseExit (e);

    doubleClicked = false;
}

void HRNq_EncoderLabel::paint (juce::Graphics& g)
{
    // Also guards the division by the number of lines below.
    if (captions.isEmpty())
        return;

    // The caption sits beside the knob and is repainted with it: its text is
    // laid out again only when it changes.
    auto key = (juce::uint64) colour.getARGB() * 31u + (juce::uint64) std::hash<float>() (font.getHeight());

    // Multiplying before adding makes the order of the lines count. Anything else the drawing
    // comes to depend on must enter the key, or a stale picture stays.
    for (auto& line : captions)
        key = key * 1000003u + (juce::uint64) line.hashCode64();

    screenText.draw (g, *this, getLocalBounds(), key, [this] (juce::Graphics& layer)
    {
        layer.setColour (colour);
        layer.setFont (font);

        const auto lineHeight = getHeight() / captions.size();

        for (int i = 0; i < captions.size(); ++i)
            layer.drawFittedText (captions[i], 0, i * lineHeight, getWidth(), lineHeight, juce::Justification::centred, 1);
    });
}
