#pragma once

#include <qv_gui/qv_gui.h>

class HRNq_Encoder;

/**
    The caption to the left of an encoder, one word of the parameter's name per
    line. It hands its mouse events to the encoder, so dragging or turning the
    wheel over the caption works the knob, and a double-click opens the knob's
    value editor.
*/
class HRNq_EncoderLabel : public juce::Component
{
public:
    explicit HRNq_EncoderLabel (HRNq_Encoder& encoder);
    ~HRNq_EncoderLabel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    juce::StringArray captions;
    juce::Colour colour;
    juce::Font font;
    HRNq_Encoder& owner;

    /** Set by a double-click until the following exit, which then leaves the
        knob's opened value editor alone. */
    bool doubleClicked = false;

private:
    /** The caption's lines as the screen shows them, made again when a line, the
        font, the colour or the size changes. */
    juce::QvDeviceLayer screenText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_EncoderLabel)
};
