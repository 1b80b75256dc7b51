#pragma once

#include "gui/analyser/HRN_FFT_Slider.h"
#include "gui/analyser/HRN_FFT_Slider_LAF.h"

/**
    The rotary knob of the analyser settings window: 270 degrees of travel from
    7:30 to 4:30, 250 pixels of vertical drag for the whole range (ten times
    more with the fine modifier), a reset click, and a press on a scale dot
    jumping to that label's value. Only the round knob reacts, not the corners
    of its square.
*/
class HRN_FFT_RotarySlider : public HRN_FFT_Slider
{
public:
    HRN_FFT_RotarySlider();
    ~HRN_FFT_RotarySlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

    void setSliderBounds (const int& x, const int& y, const int& w, const int& h) override;
    void setSliderAffineTransform (const juce::AffineTransform&) override;

    HRN_FFT_Slider_LAF lookAndFeel;
    juce::int16 hoveredLabel = -1;      ///< scale dot under the mouse, -1 none

private:
    juce::int16 findLabelAt (juce::Point<float>) const;

    bool movedSincePress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_RotarySlider)
};
