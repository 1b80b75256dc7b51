/*
 * Turns clicks, hold repeats, wheel steps and registry changes into one shared position, then
 * shows it. Area, diode and label clicks run updateCurrentState and then writePosition; the wheel
 * sets the position itself before showing and writing it. A change from the registry runs
 * updateCurrentState alone, so it is shown but not written back. showPosition derives the diodes'
 * flags and the lamp's place from the position. toggleButtons and areaStates are matched by index,
 * as are diodes and diodeLabels, so their entries must be added in the same order.
 */
#include "gui/controls/HRNq_Switch.h"
#include "core/HRNqParamsManager.h"

HRNq_Switch::HRNq_Switch (const size_t& numButtons, const size_t& numPositions)
    : HRNq_RealButton (numButtons, numPositions)
{
    buttonMode = 1;

    auto* left = toggleButtons[0];
    left->setToggleState (false, juce::dontSendNotification);
    left->onClick = [this, left]
    {
        lastPressedButton = 0;
        toggleStateChanged (*left);
    };
    // Starts equal to the area's toggle state, so the first press already counts as a change.
    areaStates.add (new std::atomic<bool> (false));

    if (numButtons == 2)
    {
        auto* right = toggleButtons.add (new HRNq_ToggleButton (*this));
        right->onClick = [this, right]
        {
            lastPressedButton = 1;
            toggleStateChanged (*right);
        };
        right->setToggleState (false, juce::dontSendNotification);
        addAndMakeVisible (right);
        areaStates.add (new std::atomic<bool> (false));
    }

    diodes[0]->onClick = [this] (ButtonDarkDiode::OnClickMode mode) { diodeClicked (0, mode); };

    // Position 0 already has its diode from the base class, so this loop starts at 1 while the
    // label loop below starts at 0.
    for (int i = 1; i < (int) numPositions; ++i)
    {
        auto* diode = diodes.add (new ButtonDarkDiode());
        diode->positionIndex = i;
        diode->onClick = [this, i] (ButtonDarkDiode::OnClickMode mode) { diodeClicked (i, mode); };
        addAndMakeVisible (diode);
    }

    for (int i = 0; i < (int) numPositions; ++i)
    {
        auto* label = diodeLabels.add (new DiodeLabel());
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->onClick = [this, i] { selectPosition (i); };
    }

    // On a switch the lamp always marks the active position.
    lightDiode->setVisible (true);
    showPosition();
}

HRNq_Switch::~HRNq_Switch() = default;

void HRNq_Switch::setDiodeLabelsText (const juce::StringArray& labels, const juce::StringArray& descriptions)
{
    // A string array shorter than the row gives empty text for the remaining positions, since
    // StringArray returns an empty string past its end.
    for (int i = 0; i < diodeLabels.size(); ++i)
    {
        diodeLabels[i]->setText (labels[i], juce::dontSendNotification);

        if (auto* diode = diodes[i])
            diode->setTitle (labels[i] + " " + descriptions[i]);
    }
}

//==============================================================================
int HRNq_Switch::positionForValue (float value) const noexcept
{
    // Outside input: whatever the registry holds selects one of the positions.
    if (! std::isfinite (value))
        return 0;

    // Limiting comes before the cast, which drops the fraction: with 4 positions, 2.9 gives 2, 7
    // gives 3 and -1 gives 0.
    return (int) juce::jlimit (0.0f, (float) (diodes.size() - 1), value);
}

void HRNq_Switch::updateCurrentState (const int& target)
{
    const auto last = diodes.size() - 1;
    const int current = position;

    // With 4 positions and position 3 active, a target of 9 stays at 3, a right-area step also
    // stays at 3, and a single area's step gives (3 + 1) % 4 = 0.
    if (target >= 0)
        position = juce::jmin (target, last);
    else if (toggleButtons.size() == 2)
        position = lastPressedButton == 0 ? juce::jmax (current - 1, 0) : juce::jmin (current + 1, last);
    else
        position = (current + 1) % diodes.size();

    showPosition();
}

void HRNq_Switch::showPosition()
{
    const int current = position;

    for (int i = 0; i < diodes.size(); ++i)
        diodes[i]->isOn = i == current;

    if (auto* diode = diodes[current])
        lightDiode->setCentrePosition ((int) ((float) diode->getX() + (float) diode->getWidth() * 0.5f),
                                       (int) ((float) diode->getY() + (float) diode->getHeight() * 0.5f));
}

void HRNq_Switch::writePosition()
{
    if (paramsManager != nullptr)
        writeParam (paramId, (float) position);
}

//==============================================================================
void HRNq_Switch::toggleStateChanged (juce::Button& area)
{
    // An area that is not in the list has index -1, for which the array returns null, so the call
    // ends below.
    auto* state = areaStates[toggleButtons.indexOf (dynamic_cast<HRNq_ToggleButton*> (&area))];

    // The framework's click on release repeats a state already taken.
    if (state == nullptr || area.getToggleState() == state->load())
        return;

    // Only the change matters, not the state itself: one press takes the area from false to true,
    // the next from true to false, and both make one step.
    state->store (area.getToggleState());
    updateCurrentState (-1);
    writePosition();
}

void HRNq_Switch::timerCallback()
{
    // Flipping the held area sends a click, so each repeat takes the same path through onClick and
    // toggleStateChanged as a press.
    if (auto* area = toggleButtons[lastPressedButton])
        area->flip();
}

void HRNq_Switch::diodeClicked (int index, ButtonDarkDiode::OnClickMode mode)
{
    const auto count = diodes.size();
    const auto wraps = toggleButtons.size() == 1;
    const int current = position;
    // Any mode but the two steps selects the clicked diode. The steps count from the active
    // position, not from index: stepping back from 0 with 4 positions gives 3 with one area and 0
    // with two.
    auto next = index;

    if (mode == ButtonDarkDiode::stepNext)
        next = wraps ? (current + 1) % count : juce::jmin (current + 1, count - 1);
    else if (mode == ButtonDarkDiode::stepPrevious)
        next = wraps ? (current == 0 ? count - 1 : current - 1) : juce::jmax (current - 1, 0);

    updateCurrentState (next);
    writePosition();
}

void HRNq_Switch::selectPosition (int index)
{
    updateCurrentState (index);
    writePosition();
}

void HRNq_Switch::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The button hears its parts' wheel events twice: from the part and as its listener.
    if (e.eventTime == lastWheelTime)
        return;

    lastWheelTime = e.eventTime;

    if (wheel.deltaY == 0.0f)
        return;

    // One step per event whatever its size, and never a wrap.
    const auto up = (wheel.deltaY > 0.0f) != wheel.isReversed;
    const int current = position;
    position = up ? juce::jmin (current + 1, diodes.size() - 1) : juce::jmax (current - 1, 0);

    showPosition();
    writePosition();
}

void HRNq_Switch::paramValueChanged (int id, float value)
{
    if (id != paramId)
        return;

    const auto target = positionForValue (value);

    // The switch's own write maps back to the position it already holds, so its echo changes
    // nothing here.
    if (target != position)
        updateCurrentState (target);
}
