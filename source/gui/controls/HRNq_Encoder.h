#pragma once

#include "gui/controls/HRNq_Slider.h"
#include "gui/controls/HRNq_EncoderLabel.h"
#include "gui/controls/HRNqPictogram.h"

class HRNq_LAF;

/**
    The large rotary control of one of the unit's passive bands. On top of the
    base knob it has a caption to its left, a face that turns freely with the
    mouse like an endless encoder's cap (the knob's spin state in its
    look-and-feel), the unit's stepped positions while "QUANTIZE KNOBS" is on
    (a value the plug-in holds between two of them, from a loaded state, shows
    as it is until the knob is turned), its own, slower drag and wheel, and,
    for "HI BOOST CURVE", two pictograms that set the narrowest and the widest
    curve.
*/
class HRNq_Encoder : public HRNq_Slider
{
public:
    HRNq_Encoder();
    ~HRNq_Encoder() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    void defineSliderParam (HRNqParamsManager& manager, const int& id) override;
    void addSliderToParent (juce::Component* parent, const bool& visible) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    float getMouseWheelDelta (float value, float wheelDelta) override;

    /** A free knob moves as far as one wheel notch; a quantised one to the next position. */
    double getKeyStepTarget (bool upwards) override;
    void buildPictograms() override;

    /** Left edge of the caption, in design units left of the knob, by parameter id. */
    static float getCaptionOffset (int id) noexcept;

    //==============================================================================
    int lafIndex = -1;                  ///< the knob's entry in its look-and-feel's spin state
    bool lafRegistered = false;
    HRNq_LAF* laf = nullptr;
    float pressY = 0.0f;                ///< mouse y at the press, for the face's turn
    HRNq_EncoderLabel caption { *this };
    std::unique_ptr<HRNqPictogram> narrowPictogram, widePictogram;
    bool hasPictograms = false;
    float wheelFactor = 1.0f;           ///< share of a wheel step taken: 0.35 quantised, 0.75 free
    juce::NormalisableRange<double> freeRange;
    float wheelAccumulator = 0.0f;      ///< quantised wheel steps not yet enough to move a position
    bool quantized = false;

protected:
    void capturePressSpin (const juce::MouseEvent&) override;

private:
    bool quantizeKnown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_Encoder)
};
