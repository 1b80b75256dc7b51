/*
 * Operates the front panel's engage button and frequency switch through JUCE's accessibility
 * handlers and checks that what they report, what the panel shows and what the registry hears
 * agree. Input comes as actions or as values set on a handler's value interface. Results are read
 * back from the handlers, from the lamps and from a RegistryRecorder, whose entries read "begin",
 * "set" and "end" with the parameter id. The tables run from top to bottom, and a row starts in
 * the state the row before left.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "RegistryRecorder.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
/** The front panel on the desktop, read and operated as a screen reader does:
    through the framework's accessibility handlers only. */
struct ScreenReader : ::testing::Test
{
    // Keeps the handlers' order, so comparing the result checks the order in which a reader meets
    // the children as well as their names.
    static std::vector<juce::String> titlesOf (const std::vector<juce::AccessibilityHandler*>& handlers)
    {
        std::vector<juce::String> titles;

        for (auto* h : handlers)
            titles.push_back (h->getTitle());

        return titles;
    }

    // The references below point into the harness, so it is built before them.
    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    MainView& panel = harness.frontPanel();
};
} // namespace

TEST_F (ScreenReader, ReadsAndOperatesEngageAsACheckableToggleButton)
{
    registry.setParamValue (nullptr, engage, 0.0f);
    // JUCE gives a handler only to an accessible component inside a desktop window, hence the null
    // checks before use.
    auto* engageButton = panel.engageButton.getAccessibilityHandler();
    ASSERT_NE (engageButton, nullptr);
    auto* value = engageButton->getValueInterface();
    ASSERT_NE (value, nullptr);

    EXPECT_EQ (engageButton->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (engageButton->getTitle(), "ENGAGE");
    EXPECT_TRUE (engageButton->getCurrentState().isCheckable());
    EXPECT_FALSE (engageButton->getCurrentState().isChecked());
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), "Off");
    EXPECT_EQ (value->getCurrentValue(), 0.0);
    EXPECT_TRUE (value->getRange().isValid());
    // The button offers its two states as a value from 0 to 1 in steps of 1, so the fractions
    // tried below have to be rounded to one of the ends.
    EXPECT_EQ (value->getRange().getMinimumValue(), 0.0);
    EXPECT_EQ (value->getRange().getMaximumValue(), 1.0);
    EXPECT_EQ (value->getRange().getInterval(), 1.0);

    qvtest::RegistryRecorder recorder (registry, { engage });

    // Each operation, what the button reads afterwards and what the registry heard.
    struct Row { const char* name; std::function<void()> operate; const char* reads; Log written; };
    // A change is one whole gesture on parameter 0; an operation that leaves the state alone logs
    // nothing at all. The unknown text is tried while the button is on, so reading it as off would
    // show. 0.5 goes to 0 and not to 1 because the rounding picks the even neighbour, and as the
    // button is off by then, no write follows.
    const Row rows[] = {
        { "press", [&] { engageButton->getActions().invoke (juce::AccessibilityActionType::press); }, "On",
          { "begin 0", "set 0 1", "end 0" } },
        { "toggle", [&] { engageButton->getActions().invoke (juce::AccessibilityActionType::toggle); }, "Off",
          { "begin 0", "set 0 0", "end 0" } },
        { "value text ON in capitals", [&] { value->setValueAsString ("ON"); }, "On", { "begin 0", "set 0 1", "end 0" } },
        { "value text on again", [&] { value->setValueAsString ("on"); }, "On", {} },
        { "any other text", [&] { value->setValueAsString ("maybe"); }, "On", {} },
        { "value 0.4 rounds to off", [&] { value->setValue (0.4); }, "Off", { "begin 0", "set 0 0", "end 0" } },
        { "value 0.5 rounds to even: off", [&] { value->setValue (0.5); }, "Off", {} },
        { "value 0.6", [&] { value->setValue (0.6); }, "On", { "begin 0", "set 0 1", "end 0" } },
        { "value text Off", [&] { value->setValueAsString ("Off"); }, "Off", { "begin 0", "set 0 0", "end 0" } },
    };

    for (auto& row : rows)
    {
        row.operate();
        EXPECT_EQ (value->getCurrentValueAsString(), row.reads) << row.name;
        EXPECT_EQ (engageButton->getCurrentState().isChecked(), juce::String (row.reads) == "On") << row.name;
        // The lamp is checked beside the handler, which could report the new state while the
        // picture lagged behind.
        EXPECT_EQ (panel.engageButton.lightDiode->isVisible(), juce::String (row.reads) == "On") << row.name;
        EXPECT_EQ (recorder.take(), row.written) << row.name;
    }

    // The host switching it is read at once.
    registry.setParamValue (nullptr, engage, 1.0f);
    EXPECT_EQ (value->getCurrentValueAsString(), "On");
}

TEST_F (ScreenReader, ASwitchIsAGroupOfRadioButtonsTitledWithTheirPositions)
{
    // The value is the index of a position, so 1 stands for 30 Hz.
    registry.setParamValue (nullptr, loHz, 1.0f);
    auto* loHzSwitch = panel.loHzSwitch.getAccessibilityHandler();
    ASSERT_NE (loHzSwitch, nullptr);

    EXPECT_EQ (loHzSwitch->getRole(), juce::AccessibilityRole::unspecified);
    EXPECT_EQ (loHzSwitch->getTitle(), "LO FREQUENCY SWITCH");
    // The group itself can't be operated: it has no value, press or toggle, and a user goes to one
    // of its positions instead.
    EXPECT_EQ (loHzSwitch->getValueInterface(), nullptr);
    EXPECT_FALSE (loHzSwitch->getActions().contains (juce::AccessibilityActionType::press));
    EXPECT_FALSE (loHzSwitch->getActions().contains (juce::AccessibilityActionType::toggle));

    // Only the positions are there: areas, lamp, captions and labels are hidden.
    const auto positions = loHzSwitch->getChildren();
    EXPECT_EQ (titlesOf (positions), (std::vector<juce::String> { "20 Hz", "30 Hz", "60 Hz", "100 Hz" }));

    // Index i is the position's own index because the titles came out in that order. Exactly one
    // position, number 1, may be on.
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_EQ (positions[i]->getRole(), juce::AccessibilityRole::radioButton);
        EXPECT_TRUE (positions[i]->getCurrentState().isCheckable());
        EXPECT_EQ (positions[i]->getCurrentState().isChecked(), i == 1) << i;
        EXPECT_EQ (positions[i]->getValueInterface()->getCurrentValueAsString(), i == 1 ? "On" : "Off") << i;
    }

    // The members have different types, so they are cast to juce::Component* to share one list.
    // They do have handlers; being ignored is what keeps them out of getChildren().
    for (juce::Component* hidden : { (juce::Component*) panel.loHzSwitch.toggleButtons[0], (juce::Component*) panel.loHzSwitch.lightDiode.get(),
                                     (juce::Component*) &panel.loHzSwitch.descrLabel, (juce::Component*) panel.loHzSwitch.diodeLabels[2],
                                     (juce::Component*) panel.engageButton.diodes[0] })
        EXPECT_TRUE (hidden->getAccessibilityHandler()->isIgnored());

    // The slope switches read their unit as dB/oct.
    const auto slopes = panel.digitalFilterPanel.lpfSlope.getAccessibilityHandler()->getChildren();
    // The unit is appended to the text of the off position too.
    EXPECT_EQ (titlesOf (slopes), (std::vector<juce::String> { "off dB/oct", "12 dB/oct", "24 dB/oct" }));
}

TEST_F (ScreenReader, OperatesTheSwitchPositions)
{
    registry.setParamValue (nullptr, loHz, 1.0f);
    auto& loHzSwitch = panel.loHzSwitch;
    // Fetches the handler anew at each call, so no pointer is held while an operation changes the
    // switch.
    const auto position = [&loHzSwitch] (int i) { return loHzSwitch.diodes[i]->getAccessibilityHandler(); };
    qvtest::RegistryRecorder recorder (registry, { loHz });

    struct Row { const char* name; std::function<void()> operate; int shown; std::vector<bool> checked; Log written; };
    // Selecting writes the index to parameter 3 as a full gesture, even when that position is
    // active already; the engage button stays silent in that case. Unchecking clears only the
    // radio button's own state: the registry, the current position and the lamp keep the old
    // choice, so shown still names a position while checked is false four times. The row after the
    // first unchecking proves that another position can then be selected.
    const Row rows[] = {
        { "press 100 Hz", [&] { position (3)->getActions().invoke (juce::AccessibilityActionType::press); }, 3,
          { false, false, false, true }, { "begin 3", "set 3 3", "end 3" } },
        { "press the active position again", [&] { position (3)->getActions().invoke (juce::AccessibilityActionType::press); }, 3,
          { false, false, false, true }, { "begin 3", "set 3 3", "end 3" } },
        { "toggle 20 Hz", [&] { position (0)->getActions().invoke (juce::AccessibilityActionType::toggle); }, 0,
          { true, false, false, false }, { "begin 3", "set 3 0", "end 3" } },
        { "value 0 on the active position only unchecks it", [&] { position (0)->getValueInterface()->setValue (0.0); }, 0,
          { false, false, false, false }, {} },
        { "value text on selects", [&] { position (2)->getValueInterface()->setValueAsString ("On"); }, 2,
          { false, false, true, false }, { "begin 3", "set 3 2", "end 3" } },
        { "value 1 selects", [&] { position (1)->getValueInterface()->setValue (1.0); }, 1,
          { false, true, false, false }, { "begin 3", "set 3 1", "end 3" } },
        { "value text off only unchecks", [&] { position (1)->getValueInterface()->setValueAsString ("OFF"); }, 1,
          { false, false, false, false }, {} },
    };

    for (auto& row : rows)
    {
        row.operate();
        EXPECT_EQ (recorder.take(), row.written) << row.name;
        EXPECT_EQ (loHzSwitch.getCurrentPosition(), row.shown) << row.name;
        // One lamp serves the whole switch and moves to the chosen position, so the two centres
        // have to meet.
        EXPECT_EQ (loHzSwitch.lightDiode->getBounds().getCentre(), loHzSwitch.diodes[row.shown]->getBounds().getCentre()) << row.name;

        // All four are read, because selecting one position must also clear the one selected
        // before.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (position (i)->getCurrentState().isChecked(), row.checked[(size_t) i]) << row.name << ", position " << i;
    }
}
