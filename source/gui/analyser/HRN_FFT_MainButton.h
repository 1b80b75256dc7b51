#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The analyser's round metal power button. Its artwork is rendered on every
    resize into three square pictures: the base (shadow, three conical metal
    discs and a dark cap), the cap's red lamp and a glow over the inner disc.
    Off it shows the base; on, the lamp with the glow at 0.75; held down, the
    lamp at full glow.
*/
class HRN_FFT_MainButton : public juce::Button
{
public:
    HRN_FFT_MainButton();

    void resized() override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    juce::Image baseImage, lightImage, glowImage;
    float xOffset = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_MainButton)
};
