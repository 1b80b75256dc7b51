#pragma once

#include "gui/controls/HRNq_Slider.h"

class HRNq_FilterSlider_LAF;

/**
    A frequency knob of the digital filter panel (HPF or LPF): a base knob that
    reads in Hz below 1 kHz and in kHz above, with one decimal, takes typed
    values in Hz, turns its face like the encoders (the two filter knobs share
    one face rotation) and tells its look when its filter is switched off.
*/
class HRNq_FilterSlider : public HRNq_Slider
{
public:
    HRNq_FilterSlider() = default;
    ~HRNq_FilterSlider() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void defineSliderParam (HRNqParamsManager& manager, const int& id) override;

    /** The value as the knob reads it: "20.0 Hz", "1.0 kHz". */
    static juce::String frequencyText (double hz);

    HRNq_FilterSlider_LAF* laf = nullptr;
    float pressY = 0.0f;        ///< mouse y at the press, for the face's turn
    bool filterOff = false;     ///< the knob's filter is disengaged: its value arc is dimmed

protected:
    void capturePressSpin (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_FilterSlider)
};
