#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product lettering of the front panel: "STEREO PASSIVE", "EQUALIZER" and the version. */
class HRNq_Logo : public juce::Component
{
public:
    HRNq_Logo();
    ~HRNq_Logo() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Font font;
    float titleHeight = 0.0f, versionHeight = 0.0f;
    int line2Top = 14, line3Top = 30, lineHeight = 18, line3Height = 10;
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_Logo)
};
