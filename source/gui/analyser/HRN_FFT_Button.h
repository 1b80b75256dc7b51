#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The button family of the analyser settings window. The base button either
    shows a picture its owner's draw function renders on every resize (at twice
    the button's size, drawn at half scale) or, without one, a rounded
    background with its text. Clicking toggles it.
*/
class HRN_FFT_Button : public juce::Button
{
public:
    /** Renders into the image (which it replaces) for a button of width × height pixels. */
    using DrawFunction = std::function<void (juce::Image&, int width, int height, juce::Colour)>;

    HRN_FFT_Button();

    void resized() override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    DrawFunction drawFunction;
    bool imageReady = false;
    juce::Image image;
    juce::Colour mouseOverColour { juce::Colours::white.withAlpha ((juce::uint8) 0x1a) };
    juce::Colour mouseDownColour { juce::Colours::white.withAlpha ((juce::uint8) 0x26) };
    juce::Colour normalOffColour { juce::Colours::white.withAlpha ((juce::uint8) 0) };
    juce::Colour normalOnColour { juce::Colours::white.withAlpha ((juce::uint8) 0x26) };
    juce::Colour textColour { 0xffb3b6bd };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_Button)
};

//==============================================================================
/** A button showing only a second picture (the panel-height icons): full
    strength while on, faint while off. */
class HRN_FFT_ShapeButton : public HRN_FFT_Button
{
public:
    HRN_FFT_ShapeButton() = default;

    void resized() override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    DrawFunction shapeDrawFunction;
    juce::Image shapeImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_ShapeButton)
};

//==============================================================================
/** A rounded text button with a thin outline, filled while on; greyed out while
    it or a parent is disabled. */
class HRN_FFT_TextButton : public HRN_FFT_ShapeButton
{
public:
    HRN_FFT_TextButton() = default;

    void resized() override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    juce::Path fillPath, outlinePath;

protected:
    void paintEnabled (juce::Graphics&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_TextButton)
};

//==============================================================================
/** A text button that never shows the disabled look (Input, Output). */
class HRN_FFT_InputFftButton : public HRN_FFT_TextButton
{
public:
    HRN_FFT_InputFftButton() = default;

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_InputFftButton)
};
