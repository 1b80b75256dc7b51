/*
 * Turns drags, wheel steps and key steps into values of one bound parameter, working with two
 * ranges. freeRange holds the finest values and measures where the knob stands, while the knob
 * range holds the values currently allowed and changes with the quantise switch. That switch
 * arrives in nonAutomatableParamValueChanged(), which also sets the wheel's pace. The caption,
 * value label and pictograms are siblings of the knob in its parent, so resized() places them in
 * the parent's coordinates. buildPictograms() depends on paramId, so the knob has to be bound
 * first.
 */
#include "gui/controls/HRNq_Encoder.h"
#include "gui/controls/HRNq_LAF.h"
#include "core/HRNqParamsManager.h"

using namespace ParamData;

HRNq_Encoder::HRNq_Encoder() = default;

HRNq_Encoder::~HRNq_Encoder()
{
    // A knob that was never bound has no registry to leave.
    if (manager != nullptr)
        manager->removeNonAutomatableParamListener (this, quantizeKnobs);

    setLookAndFeel (nullptr);
}

//==============================================================================
float HRNq_Encoder::getCaptionOffset (int id) noexcept
{
    // Offsets are for a knob 117 units wide and are scaled in resized(). For gain at width 234 the
    // caption starts 31.8 * 2, rounded to 64 pixels, left of the knob.
    switch (id)
    {
        case loBoost:       return 39.3f;
        case loCut:         return 33.0f;
        case hiBoostCurve:  return 39.6f;
        case hiBoost:       return 39.9f;
        case hiCut:
        case gain:          return 31.8f;
        default:            return 33.0f;
    }
}

void HRNq_Encoder::defineSliderParam (HRNqParamsManager& registry, const int& id)
{
    // The knob's travel is measured in the finest values from the start.
    freeRange = HRNqParamsManager::getQuantizedRangeForId (id, false);

    HRNq_Slider::defineSliderParam (registry, id);

    caption.captions.clear();

    // The id is checked before it indexes paramName. Each word becomes a line of its own, so "HI
    // BOOST CURVE" takes three.
    if (juce::isPositiveAndBelow (id, numParams))
        caption.captions = juce::StringArray::fromTokens (paramName[id], " ", {});

    registry.addNonAutomatableParamListener (this, quantizeKnobs, juce::QvParamsManager::notifyOnRegistration);
}

void HRNq_Encoder::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != quantizeKnobs)
    {
        HRNq_Slider::nonAutomatableParamValueChanged (id, value);
        return;
    }

    if (manager == nullptr || paramId < 0)
        return;

    // A state or preset being loaded brings exact values of its own, whatever
    // quantising it switches on; only the user's switch moves the value.
    const auto turnedOn = quantizeKnown && ! quantized && (bool) value && ! manager->isApplyingState();
    // turnedOn is worked out from the old flags, so they may only be overwritten after it. The
    // first report merely records the state: quantizeKnown is still false then, and binding a knob
    // does not move its value.
    quantizeKnown = true;
    quantized = (bool) value;
    wheelFactor = quantized ? 0.35f : 0.75f;

    // The knob keeps showing the value the plug-in plays until it is turned;
    // only the user's switch puts it on its nearest position, and the registry
    // follows it.
    setKnobRange (manager->getRangeForId (paramId));

    if (turnedOn)
    {
        // The knob is moved silently and the registry is written explicitly below, only if the
        // snapped value differs from what it holds.
        setValue (getKnobRange().snapToLegalValue (getValue()), juce::dontSendNotification);

        if ((float) getValue() != manager->getParamValue (paramId))
            manager->setParamValue (this, paramId, (float) getValue());
    }

    if (quantized)
        valueChanged();
}

void HRNq_Encoder::lookAndFeelChanged()
{
    // Under any other look-and-feel laf is null and lafRegistered false, which switches off the
    // spin handling but leaves the knob usable.
    laf = dynamic_cast<HRNq_LAF*> (&getLookAndFeel());
    lafRegistered = laf != nullptr;

    if (laf == nullptr)
        return;

    valueLabel.setLookAndFeel (laf);

    // The entry is requested once and kept, so setting the look-and-feel again does not add
    // another.
    if (lafIndex < 0)
        lafIndex = laf->addSliderId();
}

//==============================================================================
void HRNq_Encoder::capturePressSpin (const juce::MouseEvent& e)
{
    // Freezes the face's angle and the mouse height at the press; mouseDrag() passes both on as
    // the start of the turn.
    if (lafRegistered)
        laf->holdSpinAtPress (lafIndex);

    pressY = e.position.y;
}

void HRNq_Encoder::mouseDrag (const juce::MouseEvent& e)
{
    // No snapping on the way: the quantised range places the value.
    dragTurningKnob (e, lafRegistered ? laf : nullptr, lafIndex, pressY, false);
}

void HRNq_Encoder::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto delta = getWheelTurn (e, wheel);

    if (delta == 0.0f)
        return;

    const auto value = getValue();
    const auto step = getMouseWheelDelta ((float) value, delta);
    const auto sign = delta < 0.0f ? -1.0f : 1.0f;

    if (quantized)
    {
        // Each wheel event adds at least one finest interval, so tiny movements still add up. With
        // positions 1 apart, value 3 and a step of 1, the first event gives 3.35, which snaps back
        // to 3, and the second gives 3.7, which snaps to 4.
        wheelAccumulator += juce::jmax (std::abs (step * 0.35f), (float) freeRange.interval) * sign;

        // From a value between two positions the nearest one may lie behind the
        // turn: the knob waits for the position the turn heads for.
        const auto target = getKnobRange().snapToLegalValue (value + wheelAccumulator);
        // From 3.1 turning up by 0.35, the sum 3.45 snaps to 3, which lies behind, so the value
        // stays. The next event reaches 3.8 and the knob goes to 4.
        const auto goesBack = sign > 0.0f ? (float) target < (float) value : (float) target > (float) value;

        beginGesture();

        if (! goesBack)
            setValue (target, juce::sendNotificationSync);

        const auto moved = getValue();

        // Movement is judged in tenths. After a real move the count starts afresh, so the next
        // position needs a full pull again.
        if (juce::roundToInt (10.0 * moved) != juce::roundToInt (10.0 * value))
            wheelAccumulator = 0.0f;
        else   // at an end stop the pull beyond the end is dropped, so turning back reacts at once
            wheelAccumulator = juce::jlimit ((float) (getMinimum() - moved), (float) (getMaximum() - moved), wheelAccumulator);
    }
    else
    {
        // The sign is put back after taking the larger size, so a step never falls below one
        // interval in either direction. At an end stop setValue() limits the result.
        const auto change = juce::jmax (std::abs (step * wheelFactor), (float) getInterval()) * sign;

        beginGesture();
        setValue (value + change, juce::sendNotificationSync);
    }

    // Closes the gesture opened in either branch, even when the value stayed put. The early return
    // for a zero delta comes before both openings.
    endGesture();
}

float HRNq_Encoder::getMouseWheelDelta (float value, float wheelDelta)
{
    // A wheel delta of 1 is 15% of the travel, whatever the range's skew. On a linear range of 0
    // to 10, a delta of 0.2 at value 5 moves the proportion from 0.5 to 0.53 and returns 0.3. At
    // an end the clamp makes the result 0.
    const auto proportion = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (value) + (float) (wheelDelta * 0.15));
    return (float) freeRange.convertFrom0to1 (proportion) - value;
}

double HRNq_Encoder::getKeyStepTarget (bool upwards)
{
    const auto value = getValue();

    if (quantized)
        return HRNqParamsManager::getAdjacentValue (getKnobRange(), value, upwards);

    // Same rule as the free wheel. The minimum step is added after the clamp, so at an end the
    // target can lie one interval outside the range.
    const auto step = getMouseWheelDelta ((float) value, upwards ? wheelNotch : -wheelNotch);
    return value + juce::jmax (std::abs (step * wheelFactor), (float) getInterval()) * (upwards ? 1.0f : -1.0f);
}

double HRNq_Encoder::proportionOfLengthToValue (double proportion)
{
    // Uses the range in force, unlike its counterpart below. The two ranges must agree at the
    // allowed positions, or the knob would jump when a turn begins.
    return getKnobRange().convertFrom0to1 (proportion);
}

double HRNq_Encoder::valueToProportionOfLength (double value)
{
    // Measured in the finest values, so a value between two positions shows
    // where it lies; on a position both ranges give the same proportion.
    return freeRange.convertTo0to1 (value);
}

//==============================================================================
void HRNq_Encoder::resized()
{
    Slider::resized();

    if (lafRegistered)
        laf->sliderSizeUpdated (getWidth());

    const auto bounds = getBounds();
    const auto w = (double) bounds.getWidth();
    const auto s = w / 117.0;

    const auto lines = juce::jmax (1, caption.captions.size());
    // The line height is rounded before it is multiplied, so the caption's paint() can divide the
    // height evenly. At width 117 a line is 10 high and three lines take 30.
    const auto lineHeight = (double) juce::roundToInt (9.9 * s);
    const auto captionHeight = lineHeight * lines;
    caption.setBounds (bounds.getX() - juce::roundToInt (getCaptionOffset (paramId) * s),
                       (int) (bounds.getY() + (w - captionHeight) * 0.5 + std::round (2.5 * s)),
                       juce::roundToInt (47.4 * s), (int) captionHeight);
    caption.font = boldFont.withHeight ((float) (12.096 * s));

    const auto labelWidth = juce::roundToInt (w * 0.5);
    valueLabel.setBounds (bounds.getX() + juce::roundToInt ((w - labelWidth) * 0.5),
                          bounds.getBottom() - juce::roundToInt (15.0 * s),
                          labelWidth, juce::roundToInt (20.0 * s));

    if (hasPictograms)
    {
        const auto pictogramY = juce::roundToInt (bounds.getY() + bounds.getHeight() * 0.875);
        const auto pictogramW = juce::roundToInt (30.0 * s);
        const auto pictogramH = juce::roundToInt (17.0 * s);
        narrowPictogram->setBounds (juce::roundToInt (bounds.getX() - 5.0 * s), pictogramY, pictogramW, pictogramH);
        widePictogram->setBounds (juce::roundToInt (bounds.getX() + 91.0 * s), pictogramY, pictogramW, pictogramH);
    }
}

void HRNq_Encoder::addSliderToParent (juce::Component* parent, const bool& visible)
{
    HRNq_Slider::addSliderToParent (parent, visible);

    // addChildComponent() leaves visibility alone, so the flag set here holds for a hidden knob
    // too.
    caption.setVisible (visible);
    parent->addChildComponent (caption);
    caption.addMouseListener (parent, false);

    // Pictograms built later, when the knob already has a parent, are added by buildPictograms()
    // instead.
    if (hasPictograms)
    {
        for (auto* pictogram : { narrowPictogram.get(), widePictogram.get() })
        {
            pictogram->setVisible (visible);
            parent->addChildComponent (pictogram);
            pictogram->addMouseListener (parent, false);
        }
    }
}

void HRNq_Encoder::buildPictograms()
{
    if (paramId != hiBoostCurve)
        return;

    narrowPictogram = std::make_unique<BoostCurveNarrow> (*this);
    widePictogram = std::make_unique<BoostCurveWide> (*this);
    hasPictograms = true;

    if (auto* parent = getParentComponent())
    {
        for (auto* pictogram : { narrowPictogram.get(), widePictogram.get() })
        {
            pictogram->setVisible (isVisible());
            parent->addChildComponent (pictogram);
        }
    }

    // The knob's size has not changed, so the new pictograms would otherwise have no bounds.
    // hasPictograms must be set before this call.
    resized();
}
