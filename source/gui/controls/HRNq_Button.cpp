/*
 * Ties a button or a switch of several positions to one registry parameter and lays out its click
 * areas, diodes, lit lamp and labels. For an on/off button, the toggle state of the first click
 * area is the reference: clicks, keys and registry changes pass through it to applyToggleState(),
 * which shows the state and writes the parameter only if it differs. The mouse handlers report the
 * parameter's band to the registry. The labels live in the parent, so resized() places them in its
 * coordinates.
 */
#include "gui/controls/HRNq_Button.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/controls/HRNq_Slider.h"
#include "gui/controls/QV_AccessibilityHandler.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

std::unique_ptr<juce::AccessibilityHandler> HRNq_Button::DescrLabel::createAccessibilityHandler()
{
    // Keeps the label out of the accessibility tree; the control has a handler of its own.
    return createIgnoredAccessibilityHandler (*this);
}

//==============================================================================
HRNq_Button::HRNq_Button (const size_t& numButtons, const size_t& numPositions)
    : nButtons (numButtons),
      nPositions (numPositions),
      labelFont (GuiTheme::calibriFontBold())
{
    // Keyboard focus moves among the diodes.
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
}

HRNq_Button::~HRNq_Button()
{
    for (auto* area : toggleButtons)
        area->setLookAndFeel (nullptr);

    // Covers a button that was given no parameter or an id out of range.
    if (paramsManager != nullptr && juce::isPositiveAndBelow (paramId, paramsManager->getNumParams()))
        paramsManager->removeParamListener (this, paramId);

    if (repeatClock != nullptr)
        repeatClock->stop (*this);
}

//==============================================================================
void HRNq_Button::defineButtonParam (HRNqParamsManager& manager, const int& id)
{
    jassert (juce::isPositiveAndBelow (id, manager.getNumParams()));

    paramsManager = &manager;
    paramId = id;

    if (id >= 0)
        setHintParamId (manager, automatableParamId, id);

    deferToDisplayRefresh (*this, manager);
    // The manager and id are stored before this, since paramValueChanged() compares the id. It
    // ignores the value while there is no click area, so the areas must exist by now for the first
    // state to show.
    manager.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

// The parts must exist before this call: the loops connect only those present, and lightDiode is
// used without a check.
void HRNq_Button::addButtonToParent (juce::Component* parent)
{
    if (parent == nullptr)
        return;

    parent->addAndMakeVisible (this);
    parent->addAndMakeVisible (descrLabel);
    addMouseListener (parent, false);
    descrLabel.addMouseListener (parent, false);

    for (auto* label : diodeLabels)
    {
        parent->addAndMakeVisible (label);
        label->addMouseListener (parent, false);
        // The label is a sibling of the button, so without this the button would not hear of a
        // mouse over it.
        label->addMouseListener (this, false);
    }

    for (auto* diode : diodes)
        diode->addMouseListener (this, false);

    for (auto* area : toggleButtons)
        area->addMouseListener (this, false);

    lightDiode->addMouseListener (this, false);
}

//==============================================================================
void HRNq_Button::writeParam (int id, float value)
{
    // The write is wrapped in a gesture of its own, so that it forms one complete edit.
    paramsManager->beginParamGesture (this, id);
    paramsManager->setParamValue (this, id, value);
    paramsManager->endParamGesture (this, id);
}

void HRNq_Button::setToggleState (bool on, juce::NotificationType)
{
    auto* area = toggleButtons[0];

    // Through the first area, as a click: its state is what registry changes are
    // compared with, so it must never differ from what the button shows.
    if (area != nullptr && area->getToggleState() != on)
    {
        // The area's change comes back through toggleStateChanged(), which finds the states equal
        // and goes on to applyToggleState(). That is why this branch returns.
        area->setToggleState (on, juce::sendNotification);
        return;
    }

    applyToggleState (on);
}

void HRNq_Button::applyToggleState (bool on)
{
    isLit = on;
    lightDiode->setVisible (on);

    if (auto* diode = diodes[0])
        diode->isOn = on;

    if (paramsManager == nullptr)
        return;

    // Comparing first ends the loop between button and registry: switched on with 0 stored, it
    // writes 1; switched on by a stored 1, it writes nothing.
    const auto current = juce::roundToInt (paramsManager->getParamValue (paramId));

    if (current != (on ? 1 : 0))
        writeParam (paramId, on ? 1.0f : 0.0f);
}

void HRNq_Button::toggleStateChanged (juce::Button& area)
{
    setToggleState (area.getToggleState(), juce::sendNotification);
}

void HRNq_Button::paramValueChanged (int id, float value)
{
    auto* area = toggleButtons[0];

    if (id != paramId || area == nullptr)
        return;

    const auto on = value != 0.0f;

    // A value repeated by the registry ends here, as the area shows it already.
    if (on == area->getToggleState())
        return;

    // The registry holds the value already, so the write rule writes nothing back.
    area->setToggleState (on, juce::sendNotification);
    lightDiode->setVisible (area->getToggleState());

    if (auto* diode = diodes[0])
        diode->isOn = area->getToggleState();
}

bool HRNq_Button::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key to other components, for a switch of several positions as for
    // a disabled button.
    if (nPositions > 1 || ! isEnabled())
        return false;

    if (! key.isKeyCode (juce::KeyPress::spaceKey) && ! key.isKeyCode (juce::KeyPress::returnKey))
        return false;

    setToggleState (! isLit, juce::sendNotification);
    return true;
}

void HRNq_Button::timerCallback()
{
}

//==============================================================================
void HRNq_Button::mouseEnter (const juce::MouseEvent& e)
{
    Qv_ComponentWithHint::mouseEnter (e);

    if (paramsManager != nullptr)
        paramsManager->setNonAutomatableParamValue (nullptr, mouseOverFilter, HRNq_Slider::getBandBit (paramId));
}

void HRNq_Button::mouseExit (const juce::MouseEvent& e)
{
    Qv_ComponentWithHint::mouseExit (e);

    // Moving onto one of the control's own parts keeps its band highlighted.
    const auto at = e.getEventRelativeTo (this).position;
    // Events also arrive from the parts and labels, hence the conversion to this component's
    // coordinates. The right and bottom edges count as outside: at a width of 40, x = 39.5 is
    // inside and 40 is not.
    const auto outside = at.x < 0 || at.y < 0 || at.x >= (float) getWidth() || at.y >= (float) getHeight();

    if (outside && paramsManager != nullptr)
        paramsManager->setNonAutomatableParamValue (nullptr, mouseOverFilter, (int) noHandle);
}

void HRNq_Button::mouseDown (const juce::MouseEvent&)
{
    if (paramsManager != nullptr)
        paramsManager->setNonAutomatableParamValue (nullptr, mouseDragFilter, HRNq_Slider::getBandBit (paramId));
}

void HRNq_Button::lookAndFeelChanged()
{
    auto& look = getLookAndFeel();

    for (auto* area : toggleButtons)
        area->setLookAndFeel (&look);

    // resized() passes the size of the click areas to the look only while this is set.
    hasHRNqLookAndFeel = dynamic_cast<HRNq_LAF*> (&look) != nullptr;
}

std::unique_ptr<juce::AccessibilityHandler> HRNq_Button::createAccessibilityHandler()
{
    // Only a control with a single position presents itself as a button; the others get a handler
    // without a specific role.
    if (nPositions == 1)
        return std::make_unique<VHRN_ButtonAccessibilityHandler> (*this);

    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);
}

//==============================================================================
void HRNq_Button::startRepeat (int intervalMs)
{
    // Starting, stopping and asking all choose between the two timers by repeatClock, so it must
    // not change while a repeat runs.
    if (repeatClock != nullptr)
        repeatClock->start (*this, intervalMs);
    else
        frameworkRepeat.startTimer (intervalMs);
}

void HRNq_Button::stopRepeat()
{
    if (repeatClock != nullptr)
        repeatClock->stop (*this);
    else
        frameworkRepeat.stopTimer();
}

bool HRNq_Button::isRepeating() const
{
    return repeatClock != nullptr ? repeatClock->isRunning (*this) : frameworkRepeat.isTimerRunning();
}

//==============================================================================
void HRNq_Button::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The layout is drawn for a height of 37.5 units; at 75 pixels s is 2 and a click area is 39
    // pixels wide.
    const auto s = (float) h / 37.5f;
    const auto t = juce::roundToInt (s * 19.5f);   // side of a clickable area

    if (auto* look = dynamic_cast<HRNq_LAF*> (&getLookAndFeel()); look != nullptr && hasHRNqLookAndFeel)
        look->buttonSizeUpdated (t);

    if (toggleButtons.size() == 1)
    {
        toggleButtons[0]->setBounds ((w - t) / 2, h - t, t, t);
    }
    else if (toggleButtons.size() == 2)
    {
        const auto d = juce::roundToInt (s * 33.0f);

        for (auto* area : toggleButtons)
            area->setSize (t, t);

        // The centres lie d apart around the middle: a 100 x 75 button has d = 66 and centres at
        // 17 and 83.
        toggleButtons[0]->setCentrePosition ((w - d) / 2, h - t / 2);
        toggleButtons[1]->setCentrePosition ((w + d) / 2, h - t / 2);
    }

    const auto ds = juce::roundToInt (s * 15.0f);
    // Half the diode's size, rounded up, so an odd size does not push it over the top edge.
    const auto cy = (ds + 1) / 2;
    const auto font = labelFont.withHeight (10.38f * s);
    lightDiode->setSize (ds, ds);

    if (diodes.size() == 1)
    {
        diodes[0]->setSize (ds, ds);
        diodes[0]->setCentrePosition (w / 2, cy);
        lightDiode->setCentrePosition (w / 2, cy);
    }
    else if (diodes.size() > 1)
    {
        // The first diode's offset depends on how many there are. With three at s = 2, x starts at
        // 8 + 14 = 22 and steps by 41, giving 22, 63 and 104.
        const auto k = diodes.size() == 3 ? 6.6f : diodes.size() == 4 ? 8.5f : 14.0f;
        auto x = (int) std::ceil (3.75f * s) + (int) std::ceil (k * s);
        const auto step = (int) std::ceil (20.4f * s);
        const auto labelWidth = (int) (30.0f * s);
        const auto labelHeight = (int) std::round (12.75f * s);

        // The lamp lies over the position the control shows, whatever its parameter holds.
        const auto lit = getCurrentPosition();

        for (int i = 0; i < diodes.size(); ++i)
        {
            diodes[i]->setSize (ds, ds);
            diodes[i]->setCentrePosition (x, cy);

            if (i == lit)
                lightDiode->setCentrePosition (x, cy);

            // There may be fewer labels than diodes; a diode without one is still placed.
            if (auto* label = diodeLabels[i])
            {
                label->setFont (font);
                label->setSize (labelWidth, labelHeight);
                label->setCentrePosition (getX() + x, getY() + cy - labelHeight);
            }

            x += step;
        }
    }

    // The caption sits just under the control, in the parent.
    const auto captionWidth = juce::roundToInt (43.25f * s);
    const auto captionHeight = juce::roundToInt (10.75f * s);
    descrLabel.setFont (font);
    descrLabel.setSize (captionWidth, captionHeight);
    // At s = 2 the caption is 22 pixels high and its centre 11 + 3 below the button's lower edge,
    // which leaves a gap of 3 pixels.
    descrLabel.setCentrePosition (getX() + w / 2, getY() + h + captionHeight / 2 + juce::roundToInt (1.5f * s));
}
