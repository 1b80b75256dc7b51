#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A diode of a hardware-style control: artwork drawn in code once per size into
    an image that paint copies pixel for pixel. The unlit diodes mark the
    positions; one lit diode per control lies over the active one.

    Diodes are hidden from accessibility clients unless a subclass speaks for a
    position.
*/
class ButtonDiode : public juce::Component
{
public:
    ButtonDiode() = default;
    ~ButtonDiode() override;

    void paint (juce::Graphics&) override;
    void resized() override = 0;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Sets the lamp colour and renders the artwork again once the diode has a size. */
    void setDiodeColour (juce::Colour colour);

    juce::Colour diodeColour { 0xffff3b5e };
    juce::Image diodeImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonDiode)
};
