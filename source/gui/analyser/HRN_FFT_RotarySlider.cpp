/*
 * Implements a rotary knob with clickable scale labels, a caption and an optional value label. A
 * press either sets a value at once, by reset or by label, or anchors a drag; valueSetByClick and
 * movedSincePress then decide whether mouseDrag() may change the value, until mouseUp() clears
 * both. setSliderBounds() lays out the labels around the knob by the same angles it hands to the
 * look-and-feel.
 */
#include "gui/analyser/HRN_FFT_RotarySlider.h"
#include "gui/theme/GuiTheme.h"

HRN_FFT_RotarySlider::HRN_FFT_RotarySlider()
{
    setLookAndFeel (&lookAndFeel);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Angles run clockwise from twelve o'clock: 225 to 495 degrees, a 270 degree sweep with the
    // gap at the bottom.
    setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
}

HRN_FFT_RotarySlider::~HRN_FFT_RotarySlider()
{
    // JUCE needs a look-and-feel to outlive the components using it, so the pointer is dropped
    // before lookAndFeel goes.
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::int16 HRN_FFT_RotarySlider::findLabelAt (juce::Point<float> p) const
{
    for (size_t i = 0; i < lookAndFeel.labelHitPaths.size(); ++i)
        if (lookAndFeel.labelHitPaths[i].contains (p))
            return (juce::int16) i;

    return -1;
}

void HRN_FFT_RotarySlider::mouseMove (const juce::MouseEvent& e)
{
    hoveredLabel = findLabelAt (e.position);
}

bool HRN_FFT_RotarySlider::hitTest (int x, int y)
{
    // Accepts only the round knob, not the corners of its bounds. Half the width serves as the
    // radius, which relies on the square bounds from setSliderBounds().
    return std::hypot ((float) (x - getWidth() / 2), (float) (y - getHeight() / 2)) < (float) (getWidth() / 2);
}

void HRN_FFT_RotarySlider::mouseDown (const juce::MouseEvent& e)
{
    valueSetByClick = false;
    movedSincePress = false;
    const auto keys = keysOf (e.mods);
    hoveredLabel = findLabelAt (e.position);

    if (keys == resetModifiers)
    {
        valueSetByClick = true;
        setValue (defaultValue, juce::sendNotificationAsync);
    }
    else if (hoveredLabel >= 0 && hoveredLabel < scaleLabels.size())
    {
        // Marks the press as used up, so moving the mouse before release does not drag away from
        // the chosen value.
        valueSetByClick = true;
        setValue (scaleLabels[hoveredLabel]->value, juce::sendNotification);
    }
    else
    {
        anchorDrag (e.position.y);
    }

    if (editable && ! valueLabel.isVisible())
        valueLabel.setVisible (true);

    fineHeld = keys == fineModifiers;
    altHeld = e.mods.isAltDown();
}

void HRN_FFT_RotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (valueSetByClick)
        return;

    lastDragY = e.position.y;
    // Stays true once set, so dragging back to the press point still updates the value.
    movedSincePress = movedSincePress || e.position != e.mouseDownPosition;

    if (! movedSincePress)
        return;

    auto dy = dragOriginY - e.position.y;

    if (keysOf (e.mods) == fineModifiers)
        dy *= fineFactor;

    // Counted from dragStartValue instead of the current value, so rounding by the snap does not
    // add up. At normal speed 250 pixels cover the range: from proportion 0.5, 50 pixels up gives
    // 0.7.
    const auto p = juce::jlimit (0.0, 1.0, valueToProportionOfLength (dragStartValue) + (double) dy * 0.004);
    const auto v = juce::jlimit (getMinimum(), getMaximum(), proportionOfLengthToValue (p));
    setValue (snapValue (v, absoluteDrag), juce::sendNotificationSync);
}

void HRN_FFT_RotarySlider::mouseUp (const juce::MouseEvent&)
{
    valueSetByClick = false;
    movedSincePress = false;
}

//==============================================================================
void HRN_FFT_RotarySlider::setSliderBounds (const int& x, const int& y, const int& w, const int& h)
{
    const auto side = juce::jmin (w, h);
    // Lengths scale from a knob of 75 pixels, where k is 1.
    const auto k = (float) side / 75.0f;
    setBounds (x, y, side, side);

    const auto rotary = getRotaryParameters();
    lookAndFeel.prepareKnob (side, getInterval(), scaleLabels.size(), rotary.startAngleRadians, rotary.endAngleRadians);

    // Long captions overhang the knob on both sides.
    const auto captionY = juce::roundToInt ((float) y - 35.0f * k);
    const auto captionH = juce::roundToInt (20.0f * k);

    if (captionLabel.getText().length() >= 6)
        captionLabel.setBounds (juce::roundToInt ((float) x - 20.0f * k), captionY, juce::roundToInt ((float) w + 40.0f * k), captionH);
    else
        captionLabel.setBounds (x, captionY, w, captionH);

    captionLabel.setFont (GuiTheme::calibriFont().withHeight (17.0f * k));

    const auto n = scaleLabels.size();
    const auto labelW = juce::roundToInt (40.0f * k), labelH = juce::roundToInt (18.0f * k);
    const auto halfW = (float) w / 2.0f;
    const auto cx = (float) x + halfW, cy = (float) y + halfW;

    for (int i = 0; i < n; ++i)
    {
        auto* label = scaleLabels[i];
        label->setFont (GuiTheme::calibriFont().withHeight (11.0f * k));
        label->setColour (juce::Label::textColourId, textColour);
        label->owner = this;

        // A single label sits at the start angle, which also avoids dividing by zero. With the 270
        // degree sweep, five labels are 67.5 degrees apart.
        const auto share = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
        const auto angle = rotary.startAngleRadians + share * (rotary.endAngleRadians - rotary.startAngleRadians);

        auto distance = 1.15f;
        auto justification = juce::Justification::centred;

        if (i == 0)                                        { distance = 1.3f;  justification = juce::Justification::centredRight; }
        else if (i == n - 1)                               { distance = 1.3f;  justification = juce::Justification::centredLeft; }
        else if (n >= 4 && (i == 1 || i == n - 2))         { distance = 1.25f; }

        // Sine for x and minus cosine for y match angles measured clockwise from the top. The
        // first label, at 225 degrees on a 75 pixel knob, lands about 34 pixels left of and below
        // the centre.
        const auto px = cx + distance * halfW * std::sin (angle);
        const auto py = cy - distance * halfW * std::cos (angle);
        label->setJustificationType (justification);
        label->setBounds ((int) px - (int) ((float) labelW / 2.0f), (int) py - (int) ((float) labelH / 2.0f), labelW, labelH);
    }

    if (editable)
    {
        valueLabel.setFont (GuiTheme::calibriFont().withHeight (17.0f * k));
        valueLabel.setBounds ((int) ((float) x - 0.125f * (float) w), y + h, (int) (1.25f * (float) w), juce::roundToInt (24.0f * k));
    }
}

void HRN_FFT_RotarySlider::setSliderAffineTransform (const juce::AffineTransform& t)
{
    // The labels are positioned in the same coordinates as the knob, not inside it, so each needs
    // the transform itself.
    setTransform (t);
    captionLabel.setTransform (t);

    for (auto* label : scaleLabels)
        label->setTransform (t);

    if (editable)
        valueLabel.setTransform (t);
}
