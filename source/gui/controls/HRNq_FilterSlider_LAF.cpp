/*
 * Draws a knob whose value shows as a continuous arc instead of studs and a light. A size change
 * sets geometry and cache ids, then renders the pictures and flattens the still ones. Painting
 * puts the inherited body and the dark track into the knob's layer, and the value arc is stroked
 * over it on each draw.
 */
#include "gui/controls/HRNq_FilterSlider_LAF.h"
#include "gui/controls/HRNq_FilterSlider.h"
#include "gui/theme/GuiTheme.h"

namespace
{
    // JUCE measures these clockwise from twelve o'clock, so the track runs from 216 to 504
    // degrees, a sweep of 288 with the gap at the bottom.
    constexpr float arcStart = 1.2f * juce::MathConstants<float>::pi;
    constexpr float arcEnd = 2.8f * juce::MathConstants<float>::pi;

    juce::PathStrokeType arcStroke (float thickness)
    {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }
}

HRNq_FilterSlider_LAF::HRNq_FilterSlider_LAF()
    : knobBaseFont (GuiTheme::calibriFont())
{
    useFilterKnobIds();
}

HRNq_FilterSlider_LAF::~HRNq_FilterSlider_LAF() = default;

void HRNq_FilterSlider_LAF::useFilterKnobIds() noexcept
{
    shadowId = 9;   ringId = 10;   faceId = 11;   sheenId = 12;
    limitedShadowId = 262;   limitedRingId = 263;   limitedFaceId = 264;   limitedSheenId = 265;
}

void HRNq_FilterSlider_LAF::sliderSizeUpdated (const int& size)
{
    if (size <= 0 || size == knobSize)
        return;

    updateKnobGeometry (size, (float) size / 90.0f, 21);
    knobFont = knobBaseFont.withHeight (15.6f * knobScale);
    // The ids must be in place before the prepare calls, which look their pictures up by them.
    useFilterKnobIds();

    prepareKnobConicalGrad();
    prepareKnobImage();
    prepareKnobRuller();
    prepareKnobShadow();
    // Comes last because it copies the finished ring and shadow; rulerImage stays empty here and
    // is skipped.
    flattenKnobBase();
}

void HRNq_FilterSlider_LAF::prepareKnobRuller()
{
    arcRadius = 31.25f * knobScale;
    arcThickness = 4.25f * knobScale;

    trackPath.clear();
    trackPath.addCentredArc (knobCentre, knobCentre, arcRadius, arcRadius, 0.0f, arcStart, arcEnd, true);
}

void HRNq_FilterSlider_LAF::paintKnobBody (juce::Graphics& g, float faceAngle)
{
    HRNq_LAF::paintKnobBody (g, faceAngle);

    g.setColour (juce::Colour (0xff120407));
    g.strokePath (trackPath, arcStroke (arcThickness));
}

void HRNq_FilterSlider_LAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawKnobBody (g, slider, getSpinAngle (0));

    juce::Path value;
    // At sliderPos 0.5 the arc covers half the sweep.
    value.addCentredArc (knobCentre, knobCentre, arcRadius, arcRadius, 0.0f, rotaryStartAngle,
                         rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle), true);

    const auto* knob = dynamic_cast<HRNq_FilterSlider*> (&slider);
    const auto off = knob != nullptr && knob->filterOff;
    g.setColour (GuiTheme::flatDiodeLightColour.withAlpha (off ? offArcAlpha : (juce::uint8) 0xff));
    g.strokePath (value, arcStroke (arcThickness));
}
