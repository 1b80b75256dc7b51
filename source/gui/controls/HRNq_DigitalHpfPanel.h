#pragma once

#include "gui/controls/DSP_SlopeSwitch.h"
#include "gui/controls/HRNq_FilterSlider.h"
#include "gui/controls/HRNq_FilterSlider_LAF.h"

class HRNqParamsManager;

/**
    The front panel's digital high-pass and low-pass section: a dark rounded
    plate with an inner shadow and the words DIGITAL FILTER, the HPF knob
    (20 Hz to 250 Hz, 100 Hz at the middle of its travel) with its slope switch
    (off / 12 / 24 dB/oct), and the LPF knob (1 kHz to 20 kHz) with its own
    switch, all drawn with the panel's filter look. A knob's value arc dims while
    its filter is off. It tells the window which host parameter a component of
    the panel stands for.
*/
class HRNq_DigitalHpfPanel : public juce::Component,
                             public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit HRNq_DigitalHpfPanel (HRNqParamsManager& manager);
    ~HRNq_DigitalHpfPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void paramValueChanged (int id, float value) override;

    /** The host parameter that c (a knob, or a switch or anything inside it)
        stands for; -1 for anything else. */
    int getControlParameterIndex (juce::Component& c) const;

    /** Image-cache id of the plate. */
    static constexpr juce::int64 plateId = 1;

    HRNqParamsManager* manager;
    HRNq_FilterSlider_LAF filterLaf;
    HRNq_FilterSlider hpfKnob;
    DSP_SlopeSwitch hpfSlope { 1, 3 };
    HRNq_FilterSlider lpfKnob;
    DSP_SlopeSwitch lpfSlope { 1, 3 };
    juce::Image background;

private:
    juce::QvDeviceScaledImage screenBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_DigitalHpfPanel)
};
