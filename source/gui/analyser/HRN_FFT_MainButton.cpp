/*
 * Renders a round button into three cached pictures on resize and layers them when painting. Sizes
 * derive from the height H through the body size b; at H = 78, b is 70 and the discs measure 68,
 * 56 and 46 pixels. Painting draws the base, then adds the lamp and the glow while the button is
 * held or on.
 */
#include "gui/analyser/HRN_FFT_MainButton.h"

#include <qv_gui/qv_gui.h>

namespace
{
    /** Rounds halves away from zero. */
    int roundAway (double v) noexcept   { return (int) std::round (v); }

    /** A conical sweep's colours: the same colour at both ends, stops in between. */
    juce::ColourGradient metal (float length, juce::uint32 ends, std::initializer_list<std::pair<double, juce::uint32>> stops)
    {
        juce::ColourGradient gradient (juce::Colour (ends), length, 0.0f, juce::Colour (ends), 0.0f, 0.0f, false);

        for (auto& [position, colour] : stops)
            gradient.addColour (position, juce::Colour (colour));

        return gradient;
    }
}

HRN_FFT_MainButton::HRN_FFT_MainButton()
    : juce::Button ("button")
{
}

void HRN_FFT_MainButton::resized()
{
    const auto H = (double) getHeight();
    // Each resize resets the shift, so an owner that moves the artwork must set xOffset after
    // sizing.
    xOffset = 0.0f;

    // At least one pixel, so the images can be created even at zero height.
    const auto side = juce::jmax (1, juce::roundToInt (H));
    const auto sideY = juce::jmax (1, (int) H);
    baseImage = juce::Image (juce::Image::ARGB, side, sideY, true);
    lightImage = juce::Image (juce::Image::ARGB, side, sideY, true);
    glowImage = juce::Image (juce::Image::ARGB, side, sideY, true);

    juce::Graphics base (baseImage), light (lightImage), glow (glowImage);

    // Clearing the lowest bit rounds b down to even, and d is rounded up to even. At H = 78, b is
    // 70 and d goes from 71 to 72.
    auto b = roundAway (0.897436 * H) & ~1;
    auto d = roundAway ((double) b / 70.0 + (double) b);
    d += d & 1;
    const auto c = H / 2.0;
    const auto bf = (double) b;

    // Drop shadow under the discs.
    {
        // Offset to the right and further down, by 1 and 3 pixels at b = 70. It is drawn first so
        // that the discs cover its middle.
        const juce::Point<float> centre ((float) (c + bf / 70.0), (float) (c + 3.0 * bf / 70.0));
        juce::ColourGradient shade (juce::Colours::black, centre, juce::Colours::transparentBlack,
                                    centre.translated ((float) d / 2.0f, 0.0f), true);
        shade.addColour (0.7, juce::Colours::black);
        base.setGradientFill (shade);
        base.fillEllipse (centre.x - (float) d / 2.0f, centre.y - (float) d / 2.0f, (float) d, (float) d);
    }

    // Three metal discs, each centred; the clip ends reduced to the innermost.
    const auto s1 = roundAway (0.971429 * bf);
    auto s2 = roundAway (0.8 * bf);
    // An odd difference would leave half a pixel on each side; taking one off makes the margins
    // whole.
    if ((s1 - s2) & 1) --s2;
    auto s3 = roundAway (0.657143 * bf);
    if ((s2 - s3) & 1) --s3;

    const auto area = (float) H;
    juce::fillConicalGradient (base, metal ((float) b, 0xff6e6464, { { 0.18, 0xffd8d2cd }, { 0.32, 0xffd7cecc }, { 0.5, 0xff64645f },
                                                                    { 0.68, 0xff8f8c87 }, { 0.82, 0xff928b85 } }),
                               (float) s1, area, 0.0f, 0.0f, 0.0f);
    juce::fillConicalGradient (base, metal ((float) b, 0xff6e6464, { { 0.13, 0xffbbb4b0 }, { 0.37, 0xffb4b4b4 }, { 0.5, 0xff6a6464 },
                                                                    { 0.63, 0xffbbb4b0 }, { 0.87, 0xffb4b4b4 } }),
                               (float) s2, area, 0.0f, 0.0f, 0.0f);
    juce::fillConicalGradient (base, metal ((float) b, 0xff6d6364, { { 0.15, 0xffbab4b0 }, { 0.35, 0xffb4b4b4 }, { 0.5, 0xff696364 },
                                                                    { 0.65, 0xffbbb4af }, { 0.85, 0xffb3b4b4 } }),
                               (float) s3, area, 0.0f, 0.0f, 0.0f);

    // The glow darkens the inner disc towards its rim; shown only while lit.
    {
        const juce::Point<float> centre ((float) c, (float) (c + 3.0 * bf / 70.0));
        // The gradient runs to half of b, beyond the disc's rim, so full black is not reached. At
        // b = 70 it is clear up to 17.5 pixels and about 49 percent black at the disc's top edge,
        // 26 pixels from the lowered centre.
        juce::ColourGradient shade (juce::Colours::transparentBlack, centre, juce::Colours::black,
                                    centre.translated ((float) bf / 2.0f, 0.0f), true);
        shade.addColour (0.5, juce::Colours::transparentBlack);
        glow.setGradientFill (shade);
        const auto o = (float) ((H - s3) / 2.0);
        glow.fillEllipse (o, o, (float) s3, (float) s3);
    }

    {
        const auto o = (float) roundAway ((H - s3) / 2.0);
        const auto extent = (float) s3 + 0.1f * (float) H / 78.0f;
        base.setColour (juce::Colour (0xbf161616));
        base.drawEllipse (o, o, extent, extent, (float) (0.00714286 * bf));
    }

    // The cap and its lamp.
    auto k = roundAway (0.314286 * bf);
    // At H = 50 the cap comes out as 14 against an inner disc of 29, so it drops to 13 and leaves
    // 8 pixels on each side.
    if ((s3 - k) & 1) --k;
    const auto e = (float) ((H - k) / 2.0);
    const auto kf = (float) k;

    base.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3c3c), 0.0f, e, juce::Colour (0xff2d2d2d), 0.0f, e + kf, false));
    base.fillEllipse (e, e, kf, kf);
    base.setColour (juce::Colour (0x99505050));
    base.drawEllipse (e, e, kf, kf, (float) (0.00285714 * bf));

    // The inset leaves a thin rim of the dark cap around the lamp.
    const auto i = (float) (0.00357143 * bf);
    light.setGradientFill (juce::ColourGradient (juce::Colour (0xfffc463c), 0.0f, e + i, juce::Colour (0xfffc1e20), 0.0f, e + kf - i, false));
    light.fillEllipse (e + i, e + i, kf - 2.0f * i, kf - 2.0f * i);
}

void HRN_FFT_MainButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const auto at = juce::AffineTransform::translation (xOffset, 0.0f);
    g.drawImageTransformed (baseImage, at);

    if (isButtonDown || getToggleState())
    {
        g.drawImageTransformed (lightImage, at);
        // Set after the lamp is drawn, so only the glow is weakened to 0.75 while on.
        g.setOpacity (isButtonDown ? 1.0f : 0.75f);
        g.drawImageTransformed (glowImage, at);
    }
}
