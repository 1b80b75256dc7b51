#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The limited-edition badge: "Limited" over "Edition" in the script face, the words overlapping. */
class HRN_LimitedEdition : public juce::Component
{
public:
    HRN_LimitedEdition();
    ~HRN_LimitedEdition() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    juce::Font font;
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_LimitedEdition)
};
