/*
 * Draws bell-curve pictures that send an encoder to one end of its range when pressed. A resize
 * calls the subclass's preparePictogram(), which hands its points to renderCurve(); this strokes
 * them into the image that paint() copies.
 */
#include "gui/controls/HRNqPictogram.h"
#include "gui/controls/HRNq_Encoder.h"
#include "gui/theme/GuiTheme.h"

HRNqPictogram::HRNqPictogram (HRNq_Encoder& encoder) : owner (encoder)
{
}

HRNqPictogram::~HRNqPictogram() = default;

void HRNqPictogram::paint (juce::Graphics& g)
{
    if (image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (image, 0, 0);
}

void HRNqPictogram::resized()
{
    preparePictogram();
}

void HRNqPictogram::renderCurve (std::initializer_list<CurvePoint> points, float cornerRadius, float strokeWidth)
{
    // Dropped first, so an empty component keeps no picture of an earlier size.
    image = {};

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    image = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);

    const auto s = (float) getWidth() / 60.0f;
    const auto middle = (float) getWidth() * 0.5f;
    juce::Path curve;

    for (auto& p : points)
    {
        // At a width of 120, s is 2 and the middle 60: an x of -11.5 from the middle lands at 37,
        // and a y of 28 at 56.
        const juce::Point<float> at ((p.fromMiddle ? middle : 0.0f) + p.x * s, p.y * s);

        // Compares addresses, which works because the loop takes the points by reference.
        if (&p == points.begin())
            curve.startNewSubPath (at);
        else
            curve.lineTo (at);
    }

    juce::Graphics g (image);
    g.setColour (GuiTheme::logoColour);
    g.strokePath (curve.createPathWithRoundedCorners (cornerRadius * s),
                  juce::PathStrokeType (strokeWidth * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void BoostCurveNarrow::preparePictogram()
{
    renderCurve ({ { 8.5f, 28.0f, false }, { -11.5f, 28.0f, true }, { -4.1f, 9.0f, true }, { 0.0f, 4.5f, true },
                   { 4.1f, 9.0f, true }, { 11.5f, 28.0f, true }, { 60.0f - 8.5f, 28.0f, false } },
                 6.0f, 3.5f);
}

void BoostCurveWide::preparePictogram()
{
    renderCurve ({ { 8.5f, 22.5f, false }, { -16.0f, 22.5f, true }, { -6.33f, 15.635f, true }, { 0.0f, 13.5f, true },
                   { 6.33f, 15.635f, true }, { 16.0f, 22.5f, true }, { 60.0f - 8.5f, 22.5f, false } },
                 3.5f, 3.0f);
}

void BoostCurveNarrow::mouseDown (const juce::MouseEvent&)
{
    // The notification is what carries the new value on to the encoder's listeners.
    owner.setValue (owner.getMinimum(), juce::sendNotificationAsync);
}

void BoostCurveWide::mouseDown (const juce::MouseEvent&)
{
    owner.setValue (owner.getMaximum(), juce::sendNotificationAsync);
}
