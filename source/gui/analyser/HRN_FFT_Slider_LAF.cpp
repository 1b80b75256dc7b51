/*
 * Renders a knob's fixed parts once and composes them on every paint. prepareKnob derives its
 * lengths from the side in pixels, draws the sheen, body, scale and shadow into images and keeps
 * the pointer as a path. drawRotarySlider stacks these back to front and only turns the pointer.
 * It reads the stored geometry but takes its angles from the caller, so they must match those
 * given to prepareKnob or the pointer misses the dots.
 */
#include "gui/analyser/HRN_FFT_Slider_LAF.h"

namespace
{
    /** Rounds halves away from zero. */
    float roundAway (float v) noexcept     { return std::round (v); }

    /** The sheen's sweep: dark at the left and right (alpha edge at the ends,
        middle halfway round), clear in between. */
    juce::ColourGradient sheen (float length, juce::uint8 edge, juce::uint8 middle)
    {
        // The juce::uint8 picks the 0 .. 255 overload of withAlpha; the float one takes 0 .. 1.
        const auto dark = [] (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); };
        juce::ColourGradient gradient (dark (edge), length, 0.0f, dark (edge), 0.0f, 0.0f, false);

        // Clear from 0.13 to 0.37 and from 0.63 to 0.87, with fades towards the dark ends and
        // middle.
        for (auto clear : { 0.13, 0.37, 0.63, 0.87 })
            gradient.addColour (clear, juce::Colours::transparentBlack);

        gradient.addColour (0.5, dark (middle));
        return gradient;
    }
}

void HRN_FFT_Slider_LAF::prepareKnob (int newSize, double interval, int numLabels, float startAngle, float endAngle)
{
    size = juce::jmax (1, newSize);
    const auto s = (float) size;
    k = s / 75.0f;
    centre = s / 2.0f;
    // Whole pixels, at least 1: size 75 gives margin 10, ring 2 and disc 55; size 100 gives 13, 3
    // and 74.
    margin = juce::jmax (1.0f, roundAway (10.0f * k));
    ringWidth = juce::jmax (1.0f, roundAway (2.0f * k));
    discDiameter = roundAway (s - 2.0f * margin);
    discRadius = discDiameter / 2.0f;

    // At size 2 the margins leave a disc of 0, yet the images need a side of at least 1.
    const auto d = juce::jmax (1, (int) discDiameter);
    const auto b = ringWidth;
    const juce::Colour black (juce::Colours::black);

    // The sheen: a dark conical ring at the rim and a fainter disc inside it.
    sheenImage = juce::Image (juce::Image::ARGB, d, d, true);
    {
        juce::Graphics g (sheenImage);
        juce::fillConicalGradient (g, sheen (discDiameter, 0x80, 0x8c), discDiameter, discDiameter, 0.0f, 0.0f, b);
        juce::fillConicalGradient (g, sheen (discDiameter, 0x66, 0x66), discDiameter - 2.0f * b, discDiameter, 0.0f, 0.0f, 0.0f);
    }

    pointer.clear();
    // Built around the origin so that rotating it turns it about the knob's centre. With radius
    // 27.5 and ring 2 it runs from y = -24.9 to about -8.7.
    pointer.addRectangle (-0.059f * discRadius, 1.3f * b - discRadius, 2.0f * 0.059f * discRadius, discRadius / 1.7f);

    bodyImage = juce::Image (juce::Image::ARGB, d, d, true);
    {
        juce::Graphics g (bodyImage);
        juce::Path outer;
        outer.addEllipse (0.0f, 0.0f, discDiameter, discDiameter);
        g.reduceClipRegion (outer);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2cd), 0.0f, 0.0f,
                                                 juce::Colour (0xff928b85), 0.0f, discDiameter, false));
        g.fillAll();

        juce::Path face;
        face.addEllipse (b, b, discDiameter - 2.0f * b, discDiameter - 2.0f * b);
        // Clip regions intersect, so this second fill leaves the outer ring showing as the bevel.
        g.reduceClipRegion (face);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbbb4b0), b, 0.0f,
                                                 juce::Colour (0xffb4b4b4), discDiameter - b, 0.0f, false));
        g.fillAll();
    }

    // The scale: small dots between the labels (continuous knobs only) and one
    // large dot per label, which is also where a press picks the label's value.
    scaleImage = juce::Image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (scaleImage);
        g.setColour (juce::Colour (0xffb3b6bd));
        // At size 75 this is -33.5, which leaves a large dot 1.5 pixels inside the image edge.
        const auto dotY = -(6.0f * k + discRadius);
        const auto placed = [&] (float angle) { return juce::AffineTransform::rotation (angle).translated (centre, centre); };

        if (interval < 1.0)
        {
            juce::Path dot;
            dot.addEllipse (-0.5f * k, dotY - 0.5f * k, k, k);

            // Steps 0 and 40 are left out: with two or more labels, large dots sit there.
            for (int i = 1; i < 40; ++i)
                g.fillPath (dot, placed (startAngle + ((float) i / 40.0f) * (endAngle - startAngle)));
        }

        // Emptied first so that preparing again does not append; entry i stays the dot of label i.
        labelHitPaths.clear();
        juce::Path largeDot;
        largeDot.addEllipse (-2.5f * k, dotY - 2.5f * k, 5.0f * k, 5.0f * k);

        for (int i = 0; i < numLabels; ++i)
        {
            // Five labels give 0, 0.25, 0.5, 0.75 and 1; a single one sits at the start angle,
            // avoiding a division by zero.
            const auto share = numLabels > 1 ? (float) i / (float) (numLabels - 1) : 0.0f;
            auto path = largeDot;
            path.applyTransform (placed (startAngle + share * (endAngle - startAngle)));
            g.fillPath (path);
            labelHitPaths.push_back (std::move (path));
        }
    }

    shadowImage = juce::Image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (shadowImage);
        const auto c = s / 2.0f;
        g.setColour (black.withAlpha ((juce::uint8) 0x59));
        g.drawEllipse (c - discRadius, c - discRadius, discDiameter, discDiameter, 0.5f * k);

        const auto e = discDiameter + juce::jmax (2.0f, 2.0f * k);
        const juce::Point<float> shadowCentre (c + k, c + 3.0f * k);
        juce::ColourGradient shade (black, shadowCentre, juce::Colours::transparentBlack,
                                    shadowCentre.translated (e / 2.0f, 0.0f), true);
        // Holds the shade solid to half its radius, so it fades only over the outer half.
        shade.addColour (0.5, black);
        g.setGradientFill (shade);
        g.fillEllipse (shadowCentre.x - e / 2.0f, shadowCentre.y - e / 2.0f, e, e);
    }
}

void HRN_FFT_Slider_LAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Equals the margin, 10 at size 75, as the body and sheen images are only as large as the
    // disc.
    const auto bodyOrigin = centre - discRadius;

    if (scaleImage.isValid())   g.drawImageAt (scaleImage, 0, 0);
    if (shadowImage.isValid())  g.drawImageAt (shadowImage, 0, 0);
    if (bodyImage.isValid())    g.drawImageTransformed (bodyImage, juce::AffineTransform::translation (bodyOrigin, bodyOrigin));

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    g.setColour (juce::Colours::black);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre, centre));

    // Drawn last so that the sheen also shades the pointer.
    if (sheenImage.isValid())   g.drawImageTransformed (sheenImage, juce::AffineTransform::translation (bodyOrigin, bodyOrigin));
}
