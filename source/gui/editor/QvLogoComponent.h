#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The maker's logo, the word "QUORVANE" in geometric letters, drawn as one
    filled outline scaled to fit the component with its proportions kept.
*/
class QvLogoComponent : public juce::Component
{
public:
    QvLogoComponent();
    ~QvLogoComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The logo's outline in its own units (cap height 10). */
    static juce::Path createLogoPath();

    /** Height of the logo per unit of width. */
    static float getHeightPerWidth();

    juce::Path logoPath;
    juce::Colour colour;
    juce::AffineTransform logoTransform;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvLogoComponent)
};
