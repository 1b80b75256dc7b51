/*
 * Builds the filter plate with its two knobs and two slope switches, binds them to the registry,
 * and dims a knob whenever its filter is disengaged. The constructor styles and labels the
 * controls, adds them to the panel, binds them, and then reads the engage values once so the first
 * look is right. Later engage changes arrive through paramValueChanged(). Layout and the plate
 * image are both made in resized(), and paint() only draws the finished image.
 */
#include "gui/controls/HRNq_DigitalHpfPanel.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    // The image has twice the component's width and height, which the factor 0.5 in paint()
    // undoes. Lengths in here are therefore image pixels, two for each component unit.
    juce::Image renderPlate (int width, int height, float s)
    {
        const auto w2 = (float) (2 * width);
        const auto h2 = (float) (2 * height);
        juce::Image image (juce::Image::ARGB, 2 * width, 2 * height, true);
        juce::Graphics g (image);

        // Rounded before doubling, so the radius is a whole number of component units: at s = 1.5
        // it is 15 units, or 30 image pixels.
        const auto radius = 2.0f * (float) juce::roundToInt (10.0f * s);
        const auto plate = juce::Rectangle<float> (0.0f, 0.0f, w2, h2);
        juce::Path outline;
        outline.addRoundedRectangle (plate, radius);

        g.setColour (juce::Colour (0xff141414));
        g.fillPath (outline);

        {
            // The shadow of everything around the plate falls inward from its edge.
            juce::Graphics::ScopedSaveState state (g);
            // The clip keeps the shadow off the transparent corners. It ends with this block, so
            // the edge below is stroked without it.
            g.reduceClipRegion (outline);
            juce::Path surround (outline);
            surround.addRectangle (plate.expanded (10.0f));
            // Even-odd filling turns the overlap of the rectangle and the outline into a hole.
            // Only the ring around the plate casts a shadow, and that shadow reaches inward.
            surround.setUsingNonZeroWinding (false);
            juce::DropShadow (juce::Colours::black, juce::roundToInt (12.5f * s), {}).drawForPath (g, surround);
        }

        // The edge path is inset by half the stroke width, and its radius shrinks by as much, so
        // the whole stroke stays inside the image and follows the plate's corners.
        const auto t = 1.2f * s;
        g.setColour (juce::Colours::white.withBrightness (0.2f));
        juce::Path edge;
        edge.addRoundedRectangle (plate.reduced (t * 0.5f), radius - t * 0.5f);
        g.strokePath (edge, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        auto font = GuiTheme::calibriFontBold().withHeight (26.0f * s);
        const auto lineHeight = 2 * juce::roundToInt (13.0f * s);
        // Both words get equal line boxes, one below the other. At s = 2 the line height is 52, so
        // the first box spans 50 to 102 and the second 102 to 154.
        const juce::Rectangle<int> digital (0, 2 * juce::roundToInt (12.5f * s), 2 * width, lineHeight);

        g.setColour (GuiTheme::labelColour);
        g.setFont (font);
        g.drawText ("DIGITAL", digital, juce::Justification::centred, true);
        g.setFont (font.withHeight (font.getHeight() * 0.9f));
        g.drawText ("FILTER", digital.translated (0, lineHeight), juce::Justification::centred, true);

        return image;
    }
}

//==============================================================================
HRNq_DigitalHpfPanel::HRNq_DigitalHpfPanel (HRNqParamsManager& registry)
    : manager (&registry)
{
    hpfKnob.setTitle ("HIGH PASS FILTER FREQUENCY");
    lpfKnob.setTitle ("LOW PASS FILTER FREQUENCY");

    // The controls keep a pointer to filterLaf, which is declared before them in the class and so
    // is destroyed after them. Keep that member order.
    for (auto* knob : { &hpfKnob, &lpfKnob })
    {
        knob->setLookAndFeel (&filterLaf);
        filterLaf.addSliderId();
    }

    // One entry for each of the three positions the switches are constructed with, in position
    // order.
    const juce::StringArray slopes { "off", "12", "24" };
    const juce::StringArray units { "dB/oct", "dB/oct", "dB/oct" };

    for (auto [slope, caption] : { std::pair { &hpfSlope, "HPF" }, { &lpfSlope, "LPF" } })
    {
        slope->setLookAndFeel (&filterLaf);
        slope->descrLabel.setText (caption, juce::dontSendNotification);
        slope->setDiodeLabelsText (slopes, units);
    }

    hpfKnob.addSliderToParent (this, true);
    lpfKnob.addSliderToParent (this, true);
    hpfSlope.addButtonToParent (this);
    lpfSlope.addButtonToParent (this);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    setTitle ("DIGITAL FILTER");
    hpfKnob.defineSliderParam (registry, hpfFrequency);
    lpfKnob.defineSliderParam (registry, lpfFrequency);
    // The qualifier is needed: inside this class plain hpfSlope and lpfSlope name the switch
    // members, not the parameter ids.
    hpfSlope.defineSlopeParams (registry, hpfEngage, ParamData::hpfSlope);
    lpfSlope.defineSlopeParams (registry, lpfEngage, ParamData::lpfSlope);

    registry.addParamListener (this, hpfEngage, juce::QvParamsManager::registerSilently);
    registry.addParamListener (this, lpfEngage, juce::QvParamsManager::registerSilently);
    paramValueChanged (hpfEngage, registry.getParamValue (hpfEngage));
    paramValueChanged (lpfEngage, registry.getParamValue (lpfEngage));

    // 100 Hz at the middle of the high-pass knob's travel.
    auto range = registry.getRangeForId (hpfFrequency);
    // The range raises a proportion to the power of skew, so this solves p^skew = 0.5 for 100 Hz.
    // With 20 to 250 Hz, p = 80 / 230 = 0.348 and skew is about 0.656. 100 must lie strictly
    // inside the range, or the logarithms break down.
    range.skew = std::log (0.5) / std::log ((100.0 - range.start) / (range.end - range.start));
    hpfKnob.setKnobRange (range);
    hpfKnob.valueChanged();

    setName ("Filter Hz");
}

// The panel only holds a pointer to the registry, which must still exist here.
HRNq_DigitalHpfPanel::~HRNq_DigitalHpfPanel()
{
    manager->removeParamListener (this, hpfEngage);
    manager->removeParamListener (this, lpfEngage);
}

//==============================================================================
int HRNq_DigitalHpfPanel::getControlParameterIndex (juce::Component& c) const
{
    // A switch is matched by itself or by anything nested in it, and reports its engage parameter
    // rather than its slope. A knob is matched only by itself.
    const auto isWithin = [&c] (const juce::Component& area) { return &c == &area || area.isParentOf (&c); };

    if (&c == &hpfKnob)     return hpfFrequency;
    if (isWithin (hpfSlope)) return hpfEngage;
    if (&c == &lpfKnob)     return lpfFrequency;
    if (isWithin (lpfSlope)) return lpfEngage;

    return -1;
}

// The value passed in is ignored; the engage state is read back from the registry, where exactly 0
// means off.
void HRNq_DigitalHpfPanel::paramValueChanged (int id, float)
{
    // Only a change of the dimmed look is drawn; a recall sets the same value again and again.
    const auto follow = [this] (HRNq_FilterSlider& knob, int engageId)
    {
        const auto off = manager->getParamValue (engageId) == 0.0f;

        if (off != knob.filterOff)
        {
            knob.filterOff = off;
            knob.repaint();
        }
    };

    if (id == hpfEngage)
        follow (hpfKnob, hpfEngage);
    else if (id == lpfEngage)
        follow (lpfKnob, lpfEngage);
}

//==============================================================================
void HRNq_DigitalHpfPanel::resized()
{
    const auto w = getWidth();
    const auto s = (float) getHeight() / 177.0f;
    const auto k = juce::roundToInt (80.0f * s);
    const auto knobY = juce::roundToInt (35.5f * s);
    const auto switchWidth = juce::roundToInt (63.0f * s);
    const auto switchHeight = juce::roundToInt (37.5f * s);
    const auto switchY = juce::roundToInt (123.0f * s);

    // The left pair is centred on w / 3.5 and the right pair mirrors it. With w = 350 and s = 1
    // the left knob spans 60 to 140 and the right one 210 to 290, each 60 from its side.
    hpfKnob.setBounds (juce::roundToInt ((float) w / 3.5f - (float) k * 0.5f), knobY, k, k);
    hpfSlope.setBounds (juce::roundToInt ((float) w / 3.5f - (float) switchWidth * 0.5f), switchY, switchWidth, switchHeight);
    lpfKnob.setBounds (w - hpfKnob.getRight(), knobY, k, k);
    lpfSlope.setBounds (w - (hpfSlope.getX() + switchWidth), switchY, switchWidth, switchHeight);

    // One plate per process: the panel keeps one size, which the window scales.
    background = juce::ImageCache::getFromHashCode (plateId);

    // Before the panel has a width there is nothing to render, so background stays invalid and
    // paint() draws nothing.
    if (! background.isValid() && w > 0)
    {
        background = renderPlate (w, getHeight(), s);
        juce::ImageCache::addImageToCache (background, plateId);
    }
}

void HRNq_DigitalHpfPanel::paint (juce::Graphics& g)
{
    if (background.isValid() && ! g.getClipBounds().isEmpty())
        screenBackground.draw (g, background, 0.5f, {});
}
