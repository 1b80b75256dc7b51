#pragma once

#include "gui/analyser/HRN_FFT_SliderValueLabel.h"

/**
    The knob kit of the analyser settings window: a slider with a caption above
    it, clickable scale labels around it, an optional read-out under it that
    can be typed into, a default value for the reset click, a fine-adjust factor
    and its own wheel handling. The labels are siblings of the knob in its
    parent.

    Modifier masks are compared exactly, after the mouse buttons are removed:
    Shift together with Alt is not the fine modifier.

    Use: construct, defineSliderParams, addSliderToParent, then setSliderBounds
    from the owner's resized.
*/
class HRN_FFT_Slider : public juce::Slider,
                       public juce::Label::Listener
{
public:
    HRN_FFT_Slider();
    ~HRN_FFT_Slider() override;

    /** Caption, labels spread evenly over the range (at least two), range,
        reset value, fine factor and whether the read-out exists. */
    void defineSliderParams (const juce::String& name, const juce::StringArray& labels,
                             const juce::NormalisableRange<double>& range, const float& defaultValue,
                             const float& fineFactor, const bool& editable);

    /** Adds caption, scale labels, the knob and (hidden) the read-out to parent. */
    void addSliderToParent (juce::Component* parent);

    virtual void setLabel (const juce::String&) {}

    /** Places the knob in a square of min (w, h) at (x, y), renders its artwork
        and places its labels. */
    virtual void setSliderBounds (const int& x, const int& y, const int& w, const int& h) = 0;

    /** Applies a transform to the knob and all its labels. */
    virtual void setSliderAffineTransform (const juce::AffineTransform&) = 0;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void valueChanged() override;
    void labelTextChanged (juce::Label*) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    /** The event's keyboard modifiers without mouse buttons, as a raw mask. */
    static int keysOf (const juce::ModifierKeys& mods) noexcept    { return mods.withoutMouseButtons().getRawFlags(); }

    //==============================================================================
    juce::Label valueLabel;
    bool editable = true;
    SliderDescLabel captionLabel;
    juce::OwnedArray<HRN_FFT_SliderValueLabel> scaleLabels;
    juce::Colour textColour { 0xffb3b6bd };
    juce::Time lastWheelTime;
    juce::Colour valueTextColour { 0xff181419 };
    float defaultValue = 0.0f;
    float fineFactor = 1.0f;
    float dragStartValue = 0.0f;
    float dragOriginY = 0.0f, lastDragY = 0.0f;
    bool fineHeld = false, altHeld = false;
    bool valueSetByClick = false;
    bool valueWasChanged = false;

    int resetModifiers = juce::ModifierKeys::commandModifier;
    int fineModifiers = juce::ModifierKeys::shiftModifier;

protected:
    /** Starts a drag from the current value at mouse row y. */
    void anchorDrag (float y);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_Slider)
};
