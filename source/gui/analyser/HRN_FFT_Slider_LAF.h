#pragma once

#include <qv_gui/qv_gui.h>

#include <vector>

/**
    The look of the analyser settings knobs. Everything but the pointer is
    rendered into pictures when the knob is placed (prepareKnob): the scale of
    dots, the drop shadow, the metal body and its conical sheen. Painting blits
    them and fills the pointer rotated to the knob's position.

    One look belongs to one knob: its fields are that knob's geometry.
*/
class HRN_FFT_Slider_LAF : public juce::LookAndFeel_V4
{
public:
    HRN_FFT_Slider_LAF() = default;

    /** Renders every picture for a knob of side size pixels whose travel runs
        from startAngle to endAngle (radians, clockwise from 12 o'clock), with
        numLabels scale dots and, when interval is below 1, 39 small dots. */
    void prepareKnob (int size, double interval, int numLabels, float startAngle, float endAngle);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    float k = 1.0f;             ///< knob size / 75
    int size = 75;              ///< the knob's square side, pixels
    float centre = 37.5f;       ///< size / 2
    float discDiameter = 55.0f; ///< the metal body, pixels
    float discRadius = 27.5f;
    float margin = 10.0f;       ///< between the knob's edge and the body
    float ringWidth = 2.0f;     ///< the body's bevel

    /** Per scale label, the large dot in knob coordinates; a press there jumps to the label's value. */
    std::vector<juce::Path> labelHitPaths;

    juce::Image scaleImage, shadowImage, sheenImage, bodyImage;
    juce::Path pointer;         ///< a bar at 12 o'clock, relative to the centre

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_Slider_LAF)
};
