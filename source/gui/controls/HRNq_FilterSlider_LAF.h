#pragma once

#include "gui/controls/HRNq_LAF.h"

/**
    The look of the digital filter panel's two knobs. It keeps the main look's
    knob body (shadow, metal ring, turning face, sheen), under its own cache ids,
    and replaces the base plate, studs and position light by a continuous arc: a
    dark track over the whole travel and a red value arc from its start to the
    current value, dimmed while the knob's filter is switched off.

    The panel's slope switches draw their buttons with the inherited artwork.
*/
class HRNq_FilterSlider_LAF : public HRNq_LAF
{
public:
    HRNq_FilterSlider_LAF();
    ~HRNq_FilterSlider_LAF() override;

    /** As the main look's, at the filter knobs' scale (size / 90) and ids 9 to 12
        (262 to 265 in the limited edition). */
    void sliderSizeUpdated (const int& size) override;

    /** Renders nothing: lays out the track and value arcs. */
    void prepareKnobRuller() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The main look's body with the dark track over it: all that stays while the value moves. */
    void paintKnobBody (juce::Graphics&, float faceAngle) override;

    /** Alpha of the value arc while its filter is off. */
    static constexpr juce::uint8 offArcAlpha = 0x73;

    juce::Path trackPath;
    float arcRadius = 0.0f;       ///< radius of both arcs, pixels
    float arcThickness = 8.0f;    ///< stroke width of both arcs, pixels
    juce::Font knobBaseFont;

private:
    void useFilterKnobIds() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_FilterSlider_LAF)
};
