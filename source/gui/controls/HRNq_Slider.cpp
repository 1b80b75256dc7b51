/*
 * Implements a rotary knob bound to one registry parameter, with a value label below it and a
 * delayed audition of the filter it controls. User input ends in setValue with a notification,
 * which runs onValueChange and writes to the registry. Changes from the registry come back through
 * paramValueChanged, which sets the slider without notifying, so nothing is echoed. A drag is
 * measured from an anchor, a y position and the value held there, which moves at the range ends
 * and when a modifier changes. defineSliderParam supplies the registry and the callbacks, so it
 * has to run before the knob can pass anything on.
 */
#include "gui/controls/HRNq_Slider.h"
#include "gui/controls/HRNq_LAF.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    // Stands for a knob without a bit of its own. mouseExit also publishes it, which hides the
    // labels of the listening knobs because defineSliderParam registers no hover listener for a
    // knob that has this value.
    constexpr int noParamBit = 0x80000;

    // Has to cover the same ids as getAuditionId: an id added only there would take the empty
    // colour and end up with a black outline once defineSliderParam sets its alpha.
    juce::Colour getOutlineColour (int id) noexcept
    {
        switch (id)
        {
            case loBoost:       return GuiTheme::filterLoBColour;
            case loCut:         return GuiTheme::filterLoCColour;
            case hiBoostCurve:
            case hiBoost:       return GuiTheme::filterHiBColour;
            case hiCut:         return GuiTheme::filterHicColour;
            case hpfFrequency:  return GuiTheme::filterHpfColour;
            case lpfFrequency:  return GuiTheme::filterLpfColour;
            default:            return {};
        }
    }
}

//==============================================================================
int HRNq_Slider::getParamBit (int id) noexcept
{
    if (id >= 0 && id < snapshot)
        return 1 << id;

    if (id == snapshot)
        return 0x40000;

    // Snapshot takes bit 18, so the ids after it move down one bit to fill its place: id snapshot
    // + 1 gets bit number snapshot.
    if (id > snapshot && id < numParams)
        return 1 << (id - 1);

    return noParamBit;
}

int HRNq_Slider::getBandBit (int id) noexcept
{
    static constexpr int bits[] = { 4, 8, 12, 16, 16, 16, 32, 32, 128, 1, 1, 128, 1, 2, 2, 2 };
    // The table starts at id 1, so id 1 reads bits[0] and id 16 reads bits[15]; id 0 and ids past
    // the table give noHandle.
    return (id >= 1 && id <= (int) std::size (bits)) ? bits[id - 1] : (int) noHandle;
}

float HRNq_Slider::getDefaultValue (int id) noexcept
{
    switch (id)
    {
        case engage:
        case hpfSlope:
        case lpfSlope:      return 1.0f;
        case hpfFrequency:  return 20.0f;
        case lpfFrequency:  return 20000.0f;
        default:            return 0.0f;
    }
}

// Returns -1 for a knob without an audition. The rest of the class tests auditionId >= 0 before it
// touches the audition timer or callback, so every real audition id must not be negative.
int HRNq_Slider::getAuditionId (int id) noexcept
{
    switch (id)
    {
        case loBoost:       return auditionLoBoost;
        case loCut:         return auditionLoCut;
        case hiBoostCurve:
        case hiBoost:       return auditionHiBoost;
        case hiCut:         return auditionHiCut;
        case hpfFrequency:  return auditionHpf;
        case lpfFrequency:  return auditionLpf;
        default:            return -1;
    }
}

//==============================================================================
HRNq_Slider::HRNq_Slider()
    : regularFont (GuiTheme::calibriFont()),
      boldFont (GuiTheme::calibriFontBold())
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setAlwaysOnTop (true);
    valueLabel.addListener (this);

    // The angles run clockwise from the top: 216 to 504 degrees is a sweep of 288, and the middle
    // of the travel, 360, points straight up.
    setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
}

HRNq_Slider::~HRNq_Slider()
{
    // A knob that goes while held (its window closing under the mouse) still owes
    // the host the end of its gesture and the band its audition off.
    if (gestureOpen)
    {
        // The timer and the audition are settled before the gesture closes and while manager is
        // still in use, because onAuditionChanged reaches the registry through it.
        stopTimer();

        if (auditionId >= 0)
            onAuditionChanged (false);

        endGesture();
    }

    if (manager != nullptr)
    {
        manager->removeParamListener (this, paramId);
        manager->removeNonAutomatableParamListener (this, mouseOverParam);
    }

    valueLabel.removeListener (this);
}

//==============================================================================
void HRNq_Slider::setLabel (const juce::String&)
{
}

void HRNq_Slider::buildPictograms()
{
}

void HRNq_Slider::setKnobRange (const juce::NormalisableRange<double>& range)
{
    // Stored before the slider gets its range, because the three lambdas read knobRange through
    // this and the framework already calls them while the new range is being set.
    knobRange = range;

    // The slider works in the knob's range, except that it never moves the value
    // it holds: the registry may hold a value between two of the knob's
    // positions (a state loaded with quantising on), which the knob shows as it
    // is, and the framework sets the current value again after a new range and
    // after every change of its value object.
    juce::NormalisableRange<double> sliderRange (range.start, range.end,
        [this] (double, double, double proportion) { return knobRange.convertFrom0to1 (proportion); },
        [this] (double, double, double value)      { return knobRange.convertTo0to1 (value); },
        [this] (double start, double end, double value)
        {
            // With positions 0, 1 and 2 and a held value of 1.4, setting 1.4 again keeps 1.4,
            // while setting 1.6 snaps to 2.
            return holdingExactValue || value == getValue() ? juce::jlimit (start, end, value)
                                                            : knobRange.snapToLegalValue (value);
        });
    // The constructor taking functions has no interval argument. Without this copy getInterval
    // would return 0 and the wheel and arrow keys would lose their smallest step.
    sliderRange.interval = range.interval;
    setNormalisableRange (sliderRange);
}

bool HRNq_Slider::isLegalValue (double value) const
{
    // The registry holds floats: a value counts as legal when it is one as a float.
    return (float) knobRange.snapToLegalValue (value) == (float) value;
}

// The flag is up only while setValue runs, since the snapping lambda reads it inside that call.
// The scoped setter puts it back on return, so later user input snaps again.
void HRNq_Slider::holdExactValue (double value)
{
    // A legal value still goes through the range, so the knob holds the same
    // value a turn onto it gives.
    const juce::ScopedValueSetter<bool> exact (holdingExactValue, ! isLegalValue (value));
    setValue (value, juce::dontSendNotification);
}

void HRNq_Slider::defineSliderParam (HRNqParamsManager& registry, const int& id)
{
    manager = &registry;
    paramId = id;
    paramBit = getParamBit (id);

    if (id >= 0)
        setHintParamId (registry, automatableParamId, id);

    auditionId = getAuditionId (id);

    if (auditionId >= 0)
        valueLabel.setColour (juce::Label::outlineColourId, getOutlineColour (id).withAlpha ((juce::uint8) 0xd9));

    // Ids above makeup skip the table and reset to 0.
    defaultValue = id <= makeup ? getDefaultValue (id) : 0.0f;

    const auto isParameter = juce::isPositiveAndBelow (id, registry.getNumParams());

    if (isParameter)
    {
        deferToDisplayRefresh (*this, registry);
        registry.addParamListener (this, id, juce::QvParamsManager::registerSilently);
    }

    // These callbacks use manager without a null check, which holds because they are installed
    // here, after it has been set.
    onValueChange = [this] { manager->setParamValue (this, paramId, (float) getValue()); };
    onDragStart = [this] { manager->beginParamGesture (this, paramId); };
    onDragEnd = [this] { manager->endParamGesture (this, paramId); };

    if (paramBit != noParamBit)
        registry.addNonAutomatableParamListener (this, mouseOverParam, juce::QvParamsManager::notifyOnRegistration);

    // Installed only for knobs with an audition id, which is why callers test auditionId before
    // calling it.
    if (auditionId >= 0)
        onAuditionChanged = [this] (bool shouldStart) { startAudition (shouldStart); };

    // The range goes in before the registry's value is fetched, so that value is limited by the
    // knob's own ends and not by those the slider started with.
    setKnobRange (registry.getRangeForId (id));

    // Fills the label by hand, because paramValueChanged returns early, leaving the text alone,
    // when the slider already holds the registry's value.
    valueChanged();
    paramValueChanged (paramId, isParameter ? registry.getParamValue (id) : 0.0f);
    buildPictograms();
    valueChanged();
}

void HRNq_Slider::addSliderToParent (juce::Component* parent, const bool& visible)
{
    jassert (parent != nullptr);

    setVisible (visible);
    parent->addChildComponent (this);
    addMouseListener (parent, false);

    // The label is a sibling of the knob, not its child, so it can lie below the knob's bounds;
    // resized therefore places it in the parent's coordinates. It stays hidden until a hover,
    // press or double click shows it.
    parent->addChildComponent (valueLabel);
    valueLabel.setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
}

//==============================================================================
void HRNq_Slider::beginGesture()
{
    // Repeated calls are ignored here and in endGesture, so onDragStart and onDragEnd run in
    // matching pairs.
    if (gestureOpen)
        return;

    gestureOpen = true;

    if (onDragStart != nullptr)
        onDragStart();
}

void HRNq_Slider::endGesture()
{
    if (! gestureOpen)
        return;

    gestureOpen = false;

    if (onDragEnd != nullptr)
        onDragEnd();
}

bool HRNq_Slider::isModifierSet (const juce::ModifierKeys& mods, int set) const noexcept
{
    // An exact match, not a test for contained keys: holding one more modifier than the set names
    // makes it fail.
    return mods.withoutMouseButtons().getRawFlags() == set;
}

//==============================================================================
void HRNq_Slider::mouseEnter (const juce::MouseEvent& e)
{
    QvSlider::mouseEnter (e);

    if (manager != nullptr)
    {
        // Each listening knob tests this value against its own paramBit, so publishing one bit
        // shows this knob's label and hides the others.
        manager->setNonAutomatableParamValue (nullptr, mouseOverParam, paramBit);
        manager->setNonAutomatableParamValue (nullptr, mouseOverFilter, getBandBit (paramId));
    }
}

void HRNq_Slider::mouseExit (const juce::MouseEvent& e)
{
    QvSlider::mouseExit (e);

    if (manager != nullptr)
    {
        manager->setNonAutomatableParamValue (nullptr, mouseOverParam, noParamBit);
        manager->setNonAutomatableParamValue (nullptr, mouseOverFilter, (int) noHandle);
    }
}

void HRNq_Slider::pressKnob (const juce::MouseEvent& e)
{
    if (manager != nullptr)
        manager->setNonAutomatableParamValue (nullptr, mouseDragFilter, getBandBit (paramId));

    beginGesture();

    // A reset press sets no anchor. That is enough because dragKnob ignores movement while
    // resetClick is set, and mouseUp clears it.
    if (isModifierSet (e.mods, resetModifiers))
    {
        // The default goes out at once, inside the press's own gesture.
        resetClick = true;
        setValue (defaultValue, juce::sendNotificationSync);
    }
    else
    {
        capturePressSpin (e);
        movedSincePress = false;
        anchorY = lastY = (float) e.getPosition().y;
        valueAtAnchor = (float) getValue();

        // Holding the knob for 200 ms starts the audition; a shorter click is over before
        // timerCallback runs.
        if (auditionId >= 0 && ! isTimerRunning())
            startTimer (200);
    }

    if (! valueLabel.isVisible())
        valueLabel.setVisible (true);

    // Records the modifiers the anchor was taken under, so modifierKeysChanged moves the anchor
    // only when one of them differs.
    fineAtPress = isModifierSet (e.mods, fineModifiers);
    altAtPress = e.mods.isAltDown();
}

void HRNq_Slider::mouseDown (const juce::MouseEvent& e)
{
    pressKnob (e);
}

// Past an end the anchor moves to the pointer, so turning back acts at once instead of first
// undoing the overshoot. At distanceScale 1, 50 pixels up from proportion 0.9 give 1.1, which
// returns 1 and anchors there; 25 pixels back down then give 0.9, where the old anchor would still
// give 1.
float HRNq_Slider::reanchorAtEnds (float proportion, float y)
{
    if (proportion > 1.0f)
    {
        anchorY = y;
        valueAtAnchor = (float) getMaximum();
        return 1.0f;
    }

    if (proportion < 0.0f)
    {
        anchorY = y;
        valueAtAnchor = (float) getMinimum();
        return 0.0f;
    }

    return proportion;
}

bool HRNq_Slider::hasMovedSincePress (const juce::MouseEvent& e)
{
    // Stays true once set, so a drag that returns to the exact press point still updates the
    // value.
    movedSincePress = movedSincePress || e.position != e.mouseDownPosition;
    return movedSincePress;
}

void HRNq_Slider::dragKnob (const juce::MouseEvent& e, float distanceScale, bool throughSnapValue)
{
    if (resetClick)
        return;

    // Kept current even when nothing else happens below, because modifierKeysChanged takes its new
    // anchor from it.
    lastY = e.position.y;

    if (! hasMovedSincePress (e))
        return;

    auto distance = (anchorY - e.position.y) * distanceScale;

    if (isModifierSet (e.mods, fineModifiers))
        distance *= fineFactor;

    // The full travel is 250 pixels at distanceScale 1 and 500 at the 0.5 that dragTurningKnob
    // passes. The sum is taken in proportions, so a skewed range feels even along the drag.
    const auto proportion = reanchorAtEnds ((float) (distance / 250.0f + valueToProportionOfLength (valueAtAnchor)),
                                            e.position.y);
    repaint();

    double value = (float) proportionOfLengthToValue (proportion);

    // From a value between two of the knob's positions the nearest one may lie
    // behind the drag: the knob waits for the position the drag heads for.
    const auto landsOn = knobRange.snapToLegalValue (value);

    // With positions 0, 1 and 2 and an anchor value of 1.4, dragging up to 1.45 would land on 1,
    // below the start, so nothing is sent until the aim rounds to 2. At distance 0 a landing on
    // either side is refused.
    if ((distance >= 0.0f && (float) landsOn < valueAtAnchor) || (distance <= 0.0f && (float) landsOn > valueAtAnchor))
        return;

    if (throughSnapValue)
        value = snapValue (value, absoluteDrag);

    setValue (value, juce::sendNotificationSync);
}

void HRNq_Slider::dragTurningKnob (const juce::MouseEvent& e, HRNq_LAF* look, int spinIndex, float pressY, bool throughSnapValue)
{
    if (look != nullptr && ! resetClick && hasMovedSincePress (e))
    {
        // The face turns with the distance from pressY, not from the anchor, so it keeps turning
        // after the value has reached an end. 50 pixels up make 25, or a quarter of a revolution.
        auto travel = (pressY - e.position.y) * 0.5f;

        if (isModifierSet (e.mods, fineModifiers))
            travel *= fineFactor;

        look->turnSpinFromPress (spinIndex, travel / 100.0f);
    }

    dragKnob (e, 0.5f, throughSnapValue);
}

void HRNq_Slider::mouseDrag (const juce::MouseEvent& e)
{
    dragKnob (e, 1.0f, true);
}

void HRNq_Slider::mouseUp (const juce::MouseEvent& e)
{
    resetClick = false;

    // Opposite of what is held now, so the next modifier change only re-anchors.
    fineAtPress = ! isModifierSet (e.mods, fineModifiers);
    altAtPress = ! e.mods.isAltDown();

    endGesture();

    if (auditionId >= 0)
    {
        // A release before the 200 ms are over cancels the pending start; the call below then just
        // writes 0 for the audition.
        stopTimer();
        onAuditionChanged (false);
    }
}

void HRNq_Slider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (auditionId >= 0 && isTimerRunning())
        stopTimer();

    // The editor opens as a child of the label, so a hidden label would hide it too.
    valueLabel.setVisible (true);
    valueLabel.showEditor();
}

void HRNq_Slider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    const auto fine = isModifierSet (modifiers, fineModifiers);

    // dragKnob scales the whole distance since the anchor, so without a new anchor a modifier
    // pressed during a drag would make the value jump: 100 pixels worth 0.4 of the travel would
    // shrink to 0.4 * fineFactor at once.
    if (fine != fineAtPress)
    {
        anchorY = lastY.load();
        valueAtAnchor = (float) getValue();
        fineAtPress = fine;
    }

    const auto alt = modifiers.isAltDown();

    if (alt != altAtPress)
    {
        anchorY = lastY.load();
        valueAtAnchor = (float) getValue();
        altAtPress = alt;
    }
}

//==============================================================================
float HRNq_Slider::getWheelTurn (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // One time stamp counts once. Every accepted turn moves the value by at least one interval, so
    // an event delivered twice would move it twice.
    if (e.eventTime == lastWheelTime)
        return 0.0f;

    lastWheelTime = e.eventTime;

    // Dropped during a drag, since the endGesture in mouseWheelMove would close the drag's gesture
    // while the button is still down.
    if (e.mods.isAnyMouseButtonDown())
        return 0.0f;

    const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    return wheel.isReversed ? -delta : delta;
}

// Returns the signed change, not the new value. A wheelDelta of 1 is 15 % of the travel: on a
// linear range of 0 to 10, a value of 5 gives 1.5. At the end it heads for the result is 0.
float HRNq_Slider::getMouseWheelDelta (float value, float wheelDelta)
{
    const auto proportion = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (value) + (float) (wheelDelta * 0.15));
    return (float) proportionOfLengthToValue (proportion) - value;
}

void HRNq_Slider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto delta = getWheelTurn (e, wheel);

    if (delta == 0.0f)
        return;

    const auto value = getValue();
    const auto step = getMouseWheelDelta ((float) value, delta);
    // At least one interval, so a light turn still gets to the next position: a step of 0.3 with
    // an interval of 1 becomes 1. The sign comes from delta because the step was made absolute.
    const auto change = juce::jmax ((double) std::abs (step), getInterval()) * (delta < 0.0f ? -1.0 : 1.0);

    // A wheel turn has no press or release, so it wraps its single change in a gesture of its own.
    beginGesture();
    setValue (snapValue ((float) (value + change), notDragging), juce::sendNotificationSync);
    endGesture();
}

// Works out, without setting it, where a wheel turn of wheelNotch would lead, with the same
// minimum of one interval. The result is not snapped; keyPressed does that.
double HRNq_Slider::getKeyStepTarget (bool upwards)
{
    const auto value = getValue();
    const auto notch = upwards ? wheelNotch : -wheelNotch;
    const auto step = getMouseWheelDelta ((float) value, notch);
    return (float) (value + juce::jmax ((double) std::abs (step), getInterval()) * (upwards ? 1.0 : -1.0));
}

bool HRNq_Slider::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // As the framework's slider: a modifier key leaves the arrow to others.
        if (! isEnabled() || key.getModifiers().isAnyModifierKeyDown())
            return false;

        const auto upwards = code == juce::KeyPress::rightKey;
        const auto value = getValue();
        auto target = getKnobRange().snapToLegalValue (getKeyStepTarget (upwards));

        // A knob on positions can snap a short step back where it was: a key
        // press still reaches the next position.
        if (upwards ? target <= value : target >= value)
            target = HRNqParamsManager::getAdjacentValue (getKnobRange(), value, upwards);

        setValue (target, juce::sendNotificationSync);
        return true;
    }

    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return Slider::keyPressed (key);

    if (! isEnabled())
        return false;

    // Up and Down move by a tenth of the travel, or a hundredth with Shift, in proportions and not
    // in value units; from 0.95, Up stops at 1.
    const auto step = key.getModifiers().isShiftDown() ? 0.01 : 0.1;
    const auto proportion = juce::jlimit (0.0, 1.0, valueToProportionOfLength (getValue()) + (code == juce::KeyPress::upKey ? step : -step));
    setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    return true;
}

double HRNq_Slider::snapValue (double attemptedValue, DragMode)
{
    // Passes the value through because the range's own function snaps it inside setValue. An
    // override would act on wheel turns and on drags with throughSnapValue set, but not on the
    // keys handled in keyPressed.
    return attemptedValue;
}

bool HRNq_Slider::hitTest (int x, int y)
{
    const auto halfWidth = getWidth() / 2;
    const auto halfHeight = getHeight() / 2;
    // Only the circle inside the bounds takes the mouse. In a knob of 117 by 117 the radius is 58
    // and the corner lies about 82 from the centre, so clicks there pass by.
    return std::hypot ((double) (x - halfWidth), (double) (y - halfHeight)) < (double) halfWidth;
}

//==============================================================================
void HRNq_Slider::resized()
{
    Slider::resized();

    if (auto* laf = dynamic_cast<HRNq_LAF*> (&getLookAndFeel()))
        laf->sliderSizeUpdated (getWidth());

    const auto w = getWidth();
    // A knob 200 pixels wide gets a label 100 wide and 34 high (20 * 200 / 117), starting 50
    // pixels in from its left edge.
    const auto labelWidth = juce::roundToInt (w * 0.5);
    valueLabel.setBounds (getX() + juce::roundToInt ((w - labelWidth) * 0.5), getBottom(),
                          labelWidth, juce::roundToInt (20.0 * w / 117.0));
}

void HRNq_Slider::valueChanged()
{
    // Sent without notification, or labelTextChanged would read the formatted text back as typed
    // input and could round the value.
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void HRNq_Slider::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto current = getValue();
    auto typed = valueFromTextFunction != nullptr ? valueFromTextFunction (label->getText())
                                                  : label->getText().getDoubleValue();

    // Infinity and NaN pass every range limit; such a text changes nothing.
    if (! std::isfinite (typed))
        typed = current;

    setValue (typed, juce::sendNotificationAsync);

    // A typed 5.2 that snaps back to a held 5 changes no value and so triggers no update; the
    // label is rewritten here to replace the typed text.
    if (getValue() == current)
        valueChanged();
}

void HRNq_Slider::editorHidden (juce::Label*, juce::TextEditor&)
{
    // With the pointer still on the knob the label stays, and the next mouseExit hides it.
    if (! isMouseOver())
        valueLabel.setVisible (false);
}

void HRNq_Slider::paramValueChanged (int id, float value)
{
    // Compared as floats because the registry holds floats; a double compare could see a
    // difference where there is none.
    if (id != paramId || (float) getValue() == value)
        return;

    holdExactValue (value);
    // Called by hand, since a setValue without notification does not call it and the label would
    // keep the old text.
    valueChanged();
}

void HRNq_Slider::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // A label being typed into stays until its editor closes.
    if (id == mouseOverParam && ! valueLabel.isBeingEdited())
        valueLabel.setVisible (((int) value & paramBit) != 0);
}

//==============================================================================
void HRNq_Slider::timerCallback()
{
    // Makes the timer fire once; it would otherwise repeat every 200 ms while the knob is held.
    stopTimer();
    onAuditionChanged (true);
}

void HRNq_Slider::startAudition (bool shouldStart)
{
    // Switching off does not look at auditingOption, so an audition still ends if the option was
    // turned off while the knob was held.
    if (! shouldStart)
        manager->setNonAutomatableParamValue (nullptr, filterAudition, 0);
    else if ((bool) manager->getNonAutomatableParamValue (auditingOption))
        manager->setNonAutomatableParamValue (nullptr, filterAudition, auditionId);
}
