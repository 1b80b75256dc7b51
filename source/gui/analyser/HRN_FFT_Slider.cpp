/*
 * Holds the behaviour of a knob and its satellite labels apart from placement and drag handling.
 * Value changes by wheel or typed text end in setValue, and valueChanged then copies the result
 * into the read-out. The read-out is hidden until the mouse enters the knob and stays open while
 * it is being edited. Drag state is an anchor, a mouse row plus the value there, which
 * modifierKeysChanged renews when the rate changes.
 */
#include "gui/analyser/HRN_FFT_Slider.h"
#include "gui/theme/GuiTheme.h"

HRN_FFT_Slider::HRN_FFT_Slider()
{
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::beige);
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::beige);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::black);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::black);
    valueLabel.setColour (juce::Label::textColourId, valueTextColour);
    valueLabel.setColour (juce::Label::textWhenEditingColourId, valueTextColour);
    valueLabel.setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    valueLabel.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::beige);
    valueLabel.setJustificationType (juce::Justification::centredBottom);
    valueLabel.setFont (GuiTheme::calibriFont().withHeight (12.0f));
    valueLabel.setAlwaysOnTop (true);
    valueLabel.setOpaque (true);
    // Brings typed text to labelTextChanged and the end of editing to editorHidden.
    valueLabel.addListener (this);

    captionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb3b6bd));
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setFont (GuiTheme::calibriFont().withHeight (17.0f));
}

HRN_FFT_Slider::~HRN_FFT_Slider()
{
    valueLabel.removeListener (this);
    scaleLabels.clear();
}

void HRN_FFT_Slider::defineSliderParams (const juce::String& name, const juce::StringArray& labels,
                                         const juce::NormalisableRange<double>& range, const float& newDefault,
                                         const float& newFineFactor, const bool& isEditable)
{
    jassert (labels.size() >= 2);

    captionLabel.setText (name, juce::dontSendNotification);
    editable = isEditable;
    fineFactor = newFineFactor;
    defaultValue = newDefault;
    setNormalisableRange (range);

    const auto n = labels.size();

    if (n == 0)
        return;

    const auto start = (float) range.start;
    // The labels include both ends of the range, hence n - 1 gaps: five labels over -6 to 6 are 3
    // apart. A single label gets step 0 instead of a division by zero.
    const auto step = n > 1 ? ((float) range.end - start) / (float) (n - 1) : 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // Labels are appended, so a second call would add another set to the first.
        auto* label = scaleLabels.add (new HRN_FFT_SliderValueLabel());
        label->hasValue = true;
        label->value = (double) ((float) i * step + start);
        label->setText (labels[i], juce::dontSendNotification);
    }
}

void HRN_FFT_Slider::addSliderToParent (juce::Component* parent)
{
    jassert (parent != nullptr);
    parent->addAndMakeVisible (captionLabel);

    for (auto* label : scaleLabels)
        parent->addAndMakeVisible (label);

    // Added after the scale labels, which puts the knob in front of them where they overlap.
    parent->addAndMakeVisible (this);

    if (editable)
        parent->addChildComponent (valueLabel);
}

void HRN_FFT_Slider::anchorDrag (float y)
{
    dragOriginY = lastDragY = y;
    dragStartValue = (float) getValue();
}

//==============================================================================
void HRN_FFT_Slider::mouseEnter (const juce::MouseEvent&)
{
    if (editable)
        valueLabel.setVisible (true);
}

void HRN_FFT_Slider::mouseExit (const juce::MouseEvent&)
{
    // During editing the mouse may leave; editorHidden hides the read-out later.
    if (editable && ! valueLabel.isBeingEdited())
        valueLabel.setVisible (false);
}

void HRN_FFT_Slider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! editable)
        return;

    valueLabel.setVisible (true);
    valueLabel.showEditor();

    if (auto* editor = valueLabel.getCurrentTextEditor())
        editor->setJustification (juce::Justification::centred);
}

void HRN_FFT_Slider::editorHidden (juce::Label*, juce::TextEditor&)
{
    if (editable && ! isMouseOver())
        valueLabel.setVisible (false);
}

void HRN_FFT_Slider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The same event can arrive twice (from the knob and through a parent).
    if (e.eventTime == lastWheelTime)
        return;

    lastWheelTime = e.eventTime;

    if (e.mods.isAnyMouseButtonDown())
        return;

    // The stronger axis wins, and horizontal movement counts with opposite sign.
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        delta = -delta;

    delta *= 0.15f;

    const auto old = getValue();
    // Works in proportion of travel, so a notch covers the same share of any range. A wheel delta
    // of 0.2 becomes 0.03, or 0.12 on a range from 6 to 10.
    const auto target = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (old) + (double) delta));
    auto diff = (float) (target - old);

    if (keysOf (e.mods) == fineModifiers)
        diff *= fineFactor;

    // At the end of the range there is no difference left. Going on would still add a whole
    // interval, because of the minimum step below.
    if (diff == 0.0f)
        return;

    // Every notch moves at least one step, however fine the adjustment.
    const auto step = std::copysign (juce::jmax ((double) std::abs (diff), getInterval()), (double) diff);
    // With interval 1, the 0.12 from above is raised to a full step, so 8 becomes 9.
    setValue (snapValue (old + step, notDragging), juce::sendNotification);
}

void HRN_FFT_Slider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    const auto fine = keysOf (mods) == fineModifiers;
    const auto alt = mods.isAltDown();

    // Without a new anchor, the distance already dragged would be revalued at the new rate.
    // Repeated calls with unchanged keys leave the anchor alone.
    if (fine != fineHeld || alt != altHeld)
    {
        // Continue from where the knob is, at the new rate, without a jump.
        dragOriginY = lastDragY;
        dragStartValue = (float) getValue();
        fineHeld = fine;
        altHeld = alt;
    }
}

void HRN_FFT_Slider::valueChanged()
{
    // Tells labelTextChanged that the read-out has already been rewritten.
    valueWasChanged = true;

    if (editable)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void HRN_FFT_Slider::labelTextChanged (juce::Label* label)
{
    valueWasChanged = false;
    const auto text = label != nullptr ? label->getText() : juce::String();

    auto v = valueFromTextFunction != nullptr ? valueFromTextFunction (text) : (double) text.getFloatValue();

    // Only the listeners are notified later; valueChanged runs inside setValue if the value really
    // changes.
    if (std::isfinite (v))
        setValue (v, juce::sendNotificationAsync);

    // Covers input that changes nothing: with the slope knob at 6, a typed 9 is limited to 6, and
    // the read-out would otherwise keep the 9.
    if (! valueWasChanged)
        valueChanged();
}
