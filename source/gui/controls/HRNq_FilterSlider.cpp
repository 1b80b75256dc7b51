/*
 * Gives the filter knobs their Hz and kHz reading, their turning face and a value label placed
 * under the dial. A press stores the face's turn in the look and the mouse height in pressY; later
 * drags measure from both. laf is refreshed whenever the look changes and is null under another
 * kind of look, so its direct uses are guarded.
 */
#include "gui/controls/HRNq_FilterSlider.h"
#include "gui/controls/HRNq_FilterSlider_LAF.h"
#include "core/HRNqParamsManager.h"

using namespace ParamData;

namespace
{
    /** Both filter knobs turn the face of the filter look's first spin entry. */
    constexpr int sharedSpinIndex = 0;
}

HRNq_FilterSlider::~HRNq_FilterSlider()
{
    setLookAndFeel (nullptr);
}

juce::String HRNq_FilterSlider::frequencyText (double hz)
{
    const auto a = (float) hz;

    // Decided before rounding: 999.99 Hz reads 1000.0 Hz.
    if (std::abs (a) < 1000.0f)
        return juce::String (a, 1) + " Hz";

    return juce::String (a / 1000.0f, 1) + " kHz";
}

void HRNq_FilterSlider::defineSliderParam (HRNqParamsManager& registry, const int& id)
{
    HRNq_Slider::defineSliderParam (registry, id);

    if (id == hpfFrequency || id == lpfFrequency)
    {
        textFromValueFunction = frequencyText;
        // Text without a readable number leaves the value as it is: the current one is returned.
        valueFromTextFunction = [this] (const juce::String& text)
        {
            if (auto hz = juce::readFormattedNumber (text, "Hz"))
                return (double) *hz;

            valueChanged();
            return getValue();
        };
    }

    valueChanged();
}

void HRNq_FilterSlider::lookAndFeelChanged()
{
    laf = dynamic_cast<HRNq_FilterSlider_LAF*> (&getLookAndFeel());

    if (laf != nullptr)
        valueLabel.setLookAndFeel (laf);
}

void HRNq_FilterSlider::capturePressSpin (const juce::MouseEvent& e)
{
    if (laf != nullptr)
        laf->holdSpinAtPress (sharedSpinIndex);

    pressY = e.position.y;
}

void HRNq_FilterSlider::mouseDrag (const juce::MouseEvent& e)
{
    dragTurningKnob (e, laf, sharedSpinIndex, pressY, true);
}

void HRNq_FilterSlider::resized()
{
    Slider::resized();

    if (laf != nullptr)
        laf->sliderSizeUpdated (getWidth());

    // Scale 1 is a 90 pixel knob. At 180 the label is 153 wide and 40 high, starting 25 pixels
    // above the knob's bottom edge. getX() and getBottom() make these the parent's coordinates.
    const auto w = getWidth();
    const auto s = (float) w / 90.0f;
    valueLabel.setFont (regularFont.withHeight (15.6f * s));

    const auto labelWidth = juce::roundToInt (0.85 * w);
    valueLabel.setBounds (getX() + juce::roundToInt ((w - labelWidth) * 0.5), getBottom() + juce::roundToInt (-12.5f * s),
                          labelWidth, juce::roundToInt (20.0f * s));
}
