#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One scale label around an analyser knob: pressing it sets the knob to the
    label's value at once. */
class HRN_FFT_SliderValueLabel : public juce::Label
{
public:
    HRN_FFT_SliderValueLabel() = default;

    void mouseDown (const juce::MouseEvent&) override;

    bool hasValue = false;
    double value = 0.0;
    juce::Slider* owner = nullptr;      ///< set when the knob is placed

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_SliderValueLabel)
};

/** The caption above an analyser knob. */
class SliderDescLabel : public juce::Label
{
public:
    SliderDescLabel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderDescLabel)
};
