/*
 * Plays mouse, wheel, key, accessibility and host actions on the front panel's push button and
 * switches, and compares what the parameter registry heard with logs written out by hand. The
 * action tests put a start value in the registry, attach a recorder, act through the UI driver and
 * read the log; the recorder comes after the start value so that set-up writes stay out of it.
 * Hold repeats run on a clock the tests advance themselves, so timing is exact. Log lines read
 * "set id value", framed by "begin id" and "end id" inside a gesture, or "na id value" for a
 * non-automatable parameter. The last two tests build a switch without the panel, to check binding
 * and layout alone.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "ManualRepeatClock.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "gui/controls/DSP_SlopeSwitch.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
/** The front panel's window with a hand-moved clock behind every hold repeat. */
struct HardwareButtons : ::testing::Test
{
    // Runs after the members are built, so the panel already exists when its controls are handed
    // the clock. A control left on its own clock would not react to clock.advance(), and its hold
    // rows would log just the first step.
    HardwareButtons()
    {
        for (auto* control : controls())
            control->setRepeatClock (&clock);
    }

    // The pointers are borrowed from the panel and stay valid while the harness keeps its window.
    // A control added here gets the manual clock and is also checked after each registry change in
    // RegistryChangesMoveTheControlsWithoutEcho.
    std::vector<HRNq_Button*> controls()
    {
        auto& filters = panel.digitalFilterPanel;
        return { &panel.engageButton, &panel.loHzSwitch, &panel.hiBoostKhzSwitch, &panel.hiCutKhzSwitch,
                 &filters.hpfSlope, &filters.lpfSlope };
    }

    /** The position a control must show for what the registry holds. */
    int positionFor (HRNq_Button& control)
    {
        // For a slope switch this is the ENGAGE value, because the switch spreads its position
        // over two parameters.
        const auto value = registry.getParamValue (control.paramId);

        // ENGAGE decides first: at 0 the position is 0 whatever the slope holds. Otherwise a slope
        // above 0.5 is position 2 and the rest is position 1, so ENGAGE 1 with slope 0.7 gives 2.
        if (auto* slope = dynamic_cast<DSP_SlopeSwitch*> (&control))
            return value == 0.0f ? 0 : registry.getParamValue (slope->slopeParamId) > 0.5f ? 2 : 1;

        // Meant for whole values inside the range. It rounds, while the switch cuts decimals off
        // (1.9 selects position 1), so the out-of-range test spells out its positions instead of
        // calling this.
        return juce::roundToInt (value);
    }

    /** The control shows the registry: its position flags, and its lamp over that position (a
        switch) or lit exactly while it is on (a push button). */
    void expectShowsTheRegistry (HRNq_Button& control, const std::string& context)
    {
        const auto position = positionFor (control);

        // A push button has one position and shows its state by lighting up, so there is no lamp
        // to place and the position checks below do not apply to it.
        if (control.nPositions == 1)
        {
            EXPECT_EQ (control.isLit, position != 0) << context;
            EXPECT_EQ (control.lightDiode->isVisible(), position != 0) << context;
            return;
        }

        EXPECT_EQ (control.getCurrentPosition(), position) << context;

        // Looks at the unselected diodes too, so a diode that stays on after the position has
        // moved on fails here.
        for (int i = 0; i < control.diodes.size(); ++i)
            EXPECT_EQ (control.diodes[i]->isOn, i == position) << context << ", diode " << i;

        // Compares centres, so the lamp may differ in size from the diode. Bounds are relative to
        // the parent component, which makes this valid as long as lamp and diodes share one
        // parent.
        EXPECT_EQ (control.lightDiode->getBounds().getCentre(), control.diodes[position]->getBounds().getCentre()) << context;
    }

    qvtest::ManualRepeatClock clock;    // outlives the buttons that use it
    // Has to stand before the members below, since members are initialised in declaration order
    // and the registry, the panel and the driver are all taken from it.
    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    MainView& panel = harness.frontPanel();
    qvtest::UiDriver ui { harness.editor() };
};

/** One user action on a hardware control. */
using Action = std::function<void (qvtest::UiDriver&, HRNq_Button&, qvtest::ManualRepeatClock&)>;

juce::Point<float> centre (juce::Component& c)   { return qvtest::UiDriver::centreOf (c); }

// Area 0 is the left or sole area and area 1 the right one. The lambda keeps just the index and
// looks the area up when it is played, so one action can serve different controls.
Action clickArea (int area)
{
    return [area] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock&) { ui.click (*b.toggleButtons[area], centre (*b.toggleButtons[area])); };
}

// The press itself takes the first step and the clock then adds the repeats. With 1000 ms there
// are steps at 0, 350 and 700 ms; the next would fall at 1050 ms, after the release.
Action holdArea (int area, int milliseconds)
{
    return [area, milliseconds] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock& clock)
    {
        auto& a = *b.toggleButtons[area];
        ui.press (a, centre (a));
        clock.advance (milliseconds);
        ui.release (a, centre (a));
        clock.advance (1000);     // released: no more steps
    };
}

/** Presses an area, drags off it (and back onto it if asked), waits and releases. */
Action dragOffArea (int area, bool andBack)
{
    return [area, andBack] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock& clock)
    {
        auto& a = *b.toggleButtons[area];
        // Far enough below the area to count as outside it.
        const auto off = centre (a).translated (0.0f, 120.0f);
        ui.press (a, centre (a));
        ui.drag (a, off);
        // Long enough for the repeats at 350 and 700 ms to show up in the log if dragging off had
        // not stopped them.
        clock.advance (800);

        // Coming back acts at once, without a clock step: LO Hz from 0 logs 1 for the press and 2
        // for the return, while ENGAGE from 1 logs 0, then 1 on leaving, then 0 again.
        if (andBack)
            ui.drag (a, centre (a));

        // The release has to happen where the pointer was last dragged; releasing elsewhere would
        // add a movement the row does not describe.
        ui.release (a, andBack ? centre (a) : off);
    };
}

Action clickDiode (int index)
{
    return [index] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock&) { ui.click (*b.diodes[index], centre (*b.diodes[index])); };
}

// Needs a control with position labels. ENGAGE has none, so its rows use the diode or the area.
Action clickLabel (int index)
{
    return [index] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock&) { ui.click (*b.diodeLabels[index], centre (*b.diodeLabels[index])); };
}

// A positive delta steps up and a negative one down. The size does not matter to the switches in
// these rows: at the top, 2.0 is still one write.
Action wheelOverDiode (int index, float deltaY)
{
    return [index, deltaY] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock&) { ui.wheel (*b.diodes[index], centre (*b.diodes[index]), deltaY); };
}

// Sends the key to the diode, not to the control, because which diode has the key decides the
// result: space on diode 2 selects position 2, and space on the active diode does nothing.
Action keyOnDiode (int index, int keyCode)
{
    return [index, keyCode] (qvtest::UiDriver& ui, HRNq_Button& b, qvtest::ManualRepeatClock&) { ui.key (*b.diodes[index], juce::KeyPress (keyCode)); };
}

// Builds the expected log with one complete gesture for each write. For ENGAGE, whose id is 0, {
// engage, 1 } becomes "begin 0", "set 0 1", "end 0". An empty list stands for an action that must
// not write.
Log gestures (std::initializer_list<std::pair<int, float>> writes)
{
    Log log;

    for (auto [id, value] : writes)
    {
        const auto param = std::to_string (id);
        // The value passes through juce::String because the comparison is on text, and the number
        // has to be spelled as the recorder spells it.
        log.insert (log.end(), { "begin " + param, "set " + param + " " + juce::String (value).toStdString(), "end " + param });
    }

    return log;
}
} // namespace

//==============================================================================
TEST_F (HardwareButtons, ClicksHoldsWheelAndKeysWriteTheirValuesInsideGestures)
{
    using Start = std::vector<std::pair<int, float>>;
    using Control = HRNq_Button& (*) (MainView&);

    // These lambdas capture nothing, so they convert to plain function pointers, and the table can
    // name a control without holding a reference to it.
    const Control onEngage = [] (MainView& p) -> HRNq_Button& { return p.engageButton; };
    const Control onLoHz = [] (MainView& p) -> HRNq_Button& { return p.loHzSwitch; };
    const Control onHiBoostKhz = [] (MainView& p) -> HRNq_Button& { return p.hiBoostKhzSwitch; };
    const Control onHiCutKhz = [] (MainView& p) -> HRNq_Button& { return p.hiCutKhzSwitch; };
    const Control onHpfSlope = [] (MainView& p) -> HRNq_Button& { return p.digitalFilterPanel.hpfSlope; };
    const Control onLpfSlope = [] (MainView& p) -> HRNq_Button& { return p.digitalFilterPanel.lpfSlope; };

    const auto space = juce::KeyPress::spaceKey;
    const auto right = juce::KeyPress::rightKey;
    const auto left = juce::KeyPress::leftKey;

    // The start values are written in list order before the recorder exists. A slope row lists
    // both of its parameters, since its position depends on the pair.
    struct Row { const char* name; Control control; Start start; Action action; Log expected; };
    // An ordinary switch writes even when it stays put: LO Hz at 0 with a left click logs 0 again.
    // A slope switch writes just the parameters that change. Off is ENGAGE 0 with the slope kept,
    // 12 is ENGAGE 1 with slope 0, and 24 is ENGAGE 1 with slope 1. So a press from 12 logs the
    // slope alone, 24 to off logs ENGAGE alone, and off to 12 with an old slope of 1 logs both,
    // ENGAGE first.
    const Row rows[] = {
        { "ENGAGE: area click", onEngage, { { engage, 1 } }, clickArea (0), gestures ({ { engage, 0 } }) },
        { "ENGAGE: diode click", onEngage, { { engage, 0 } }, clickDiode (0), gestures ({ { engage, 1 } }) },
        { "ENGAGE: space on its diode", onEngage, { { engage, 1 } }, keyOnDiode (0, space), gestures ({ { engage, 0 } }) },
        { "ENGAGE: return on its diode", onEngage, { { engage, 0 } }, keyOnDiode (0, juce::KeyPress::returnKey), gestures ({ { engage, 1 } }) },
        { "ENGAGE: up arrow is not its key", onEngage, { { engage, 1 } }, keyOnDiode (0, juce::KeyPress::upKey), {} },
        { "ENGAGE: press dragged off and released outside", onEngage, { { engage, 1 } }, dragOffArea (0, false),
          gestures ({ { engage, 0 }, { engage, 1 } }) },
        { "ENGAGE: press dragged off and back", onEngage, { { engage, 1 } }, dragOffArea (0, true),
          gestures ({ { engage, 0 }, { engage, 1 }, { engage, 0 } }) },
        { "ENGAGE: held for a second", onEngage, { { engage, 1 } }, holdArea (0, 1000), gestures ({ { engage, 0 } }) },
        { "ENGAGE: wheel", onEngage, { { engage, 1 } }, wheelOverDiode (0, 0.5f), {} },

        { "LO Hz: left area at the bottom writes 0 again", onLoHz, { { loHz, 0 } }, clickArea (0), gestures ({ { loHz, 0 } }) },
        { "LO Hz: right area steps up", onLoHz, { { loHz, 0 } }, clickArea (1), gestures ({ { loHz, 1 } }) },
        { "LO Hz: right area held a second repeats at 350 and 700 ms", onLoHz, { { loHz, 0 } }, holdArea (1, 1000),
          gestures ({ { loHz, 1 }, { loHz, 2 }, { loHz, 3 } }) },
        { "LO Hz: left area held steps down", onLoHz, { { loHz, 3 } }, holdArea (0, 1000), gestures ({ { loHz, 2 }, { loHz, 1 }, { loHz, 0 } }) },
        { "LO Hz: held against the top writes the top", onLoHz, { { loHz, 2 } }, holdArea (1, 1000),
          gestures ({ { loHz, 3 }, { loHz, 3 }, { loHz, 3 } }) },
        { "LO Hz: press dragged off stops without a step", onLoHz, { { loHz, 0 } }, dragOffArea (1, false), gestures ({ { loHz, 1 } }) },
        { "LO Hz: dragged back on steps again", onLoHz, { { loHz, 0 } }, dragOffArea (1, true), gestures ({ { loHz, 1 }, { loHz, 2 } }) },
        { "LO Hz: diode click", onLoHz, { { loHz, 0 } }, clickDiode (1), gestures ({ { loHz, 1 } }) },
        { "LO Hz: label click", onLoHz, { { loHz, 0 } }, clickLabel (3), gestures ({ { loHz, 3 } }) },
        { "LO Hz: wheel up heard twice steps once", onLoHz, { { loHz, 1 } }, wheelOverDiode (0, 0.1f), gestures ({ { loHz, 2 } }) },
        { "LO Hz: wheel up at the top", onLoHz, { { loHz, 3 } }, wheelOverDiode (0, 2.0f), gestures ({ { loHz, 3 } }) },
        { "LO Hz: wheel down", onLoHz, { { loHz, 1 } }, wheelOverDiode (3, -0.1f), gestures ({ { loHz, 0 } }) },
        { "LO Hz: right arrow at the top keeps it", onLoHz, { { loHz, 3 } }, keyOnDiode (3, right), gestures ({ { loHz, 3 } }) },
        { "LO Hz: left arrow", onLoHz, { { loHz, 1 } }, keyOnDiode (1, left), gestures ({ { loHz, 0 } }) },
        { "LO Hz: space on another diode selects it", onLoHz, { { loHz, 1 } }, keyOnDiode (2, space), gestures ({ { loHz, 2 } }) },
        { "LO Hz: space on the active diode", onLoHz, { { loHz, 1 } }, keyOnDiode (1, space), {} },
        { "LO Hz: up arrow is not its key", onLoHz, { { loHz, 1 } }, keyOnDiode (1, juce::KeyPress::upKey), {} },

        { "HI BOOST KHz: right area at the top keeps it", onHiBoostKhz, { { hiBoostKHz, 9 } }, clickArea (1), gestures ({ { hiBoostKHz, 9 } }) },
        { "HI BOOST KHz: left area", onHiBoostKhz, { { hiBoostKHz, 9 } }, clickArea (0), gestures ({ { hiBoostKHz, 8 } }) },

        { "HI CUT KHz: one area wraps to the start", onHiCutKhz, { { hiCutKHz, 2 } }, clickArea (0), gestures ({ { hiCutKHz, 0 } }) },
        { "HI CUT KHz: held a second", onHiCutKhz, { { hiCutKHz, 0 } }, holdArea (0, 1000),
          gestures ({ { hiCutKHz, 1 }, { hiCutKHz, 2 }, { hiCutKHz, 0 } }) },
        { "HI CUT KHz: right arrow wraps", onHiCutKhz, { { hiCutKHz, 2 } }, keyOnDiode (2, right), gestures ({ { hiCutKHz, 0 } }) },
        { "HI CUT KHz: left arrow wraps", onHiCutKhz, { { hiCutKHz, 0 } }, keyOnDiode (0, left), gestures ({ { hiCutKHz, 2 } }) },
        { "HI CUT KHz: the wheel never wraps", onHiCutKhz, { { hiCutKHz, 2 } }, wheelOverDiode (1, 0.1f), gestures ({ { hiCutKHz, 2 } }) },

        { "HPF slope: label 24 from off", onHpfSlope, { { hpfEngage, 0 }, { hpfSlope, 0 } }, clickLabel (2),
          gestures ({ { hpfEngage, 1 }, { hpfSlope, 1 } }) },
        { "HPF slope: label off from 24", onHpfSlope, { { hpfEngage, 1 }, { hpfSlope, 1 } }, clickLabel (0), gestures ({ { hpfEngage, 0 } }) },
        { "HPF slope: press from off", onHpfSlope, { { hpfEngage, 0 }, { hpfSlope, 1 } }, clickArea (0),
          gestures ({ { hpfEngage, 1 }, { hpfSlope, 0 } }) },
        { "HPF slope: press from 12", onHpfSlope, { { hpfEngage, 1 }, { hpfSlope, 0 } }, clickArea (0), gestures ({ { hpfSlope, 1 } }) },
        { "HPF slope: press from 24 wraps to off", onHpfSlope, { { hpfEngage, 1 }, { hpfSlope, 1 } }, clickArea (0),
          gestures ({ { hpfEngage, 0 } }) },
        { "HPF slope: wheel up at 24 has nothing to write", onHpfSlope, { { hpfEngage, 1 }, { hpfSlope, 1 } }, wheelOverDiode (0, 0.1f), {} },
        { "LPF slope: diode 12 from off", onLpfSlope, { { lpfEngage, 0 }, { lpfSlope, 1 } }, clickDiode (1),
          gestures ({ { lpfEngage, 1 }, { lpfSlope, 0 } }) },
        { "LPF slope: right arrow from 12", onLpfSlope, { { lpfEngage, 1 }, { lpfSlope, 0 } }, keyOnDiode (1, right),
          gestures ({ { lpfSlope, 1 } }) },
    };

    // The rows share one panel and one clock, and parameters a row does not name keep what earlier
    // rows left in them.
    for (auto& row : rows)
    {
        auto& control = row.control (panel);

        for (auto [id, value] : row.start)
            registry.setParamValue (nullptr, id, value);

        // Listens to the parameters of all six controls, so an action that also writes to a
        // neighbouring control fails its row.
        qvtest::RegistryRecorder recorder (registry, { engage, loHz, hiBoostKHz, hiCutKHz, hpfEngage, hpfSlope, lpfEngage, lpfSlope });

        row.action (ui, control, clock);

        // Compares the whole log, so an extra write, a missing end or a swapped order fails as
        // well as a wrong value.
        EXPECT_EQ (recorder.log, row.expected) << row.name;
        // A repeat left running here would go on stepping when the next row advances the shared
        // clock.
        EXPECT_FALSE (control.isRepeating()) << row.name;

        // A count above zero means a gesture was begun and not ended, which a host would take for
        // a control still being held.
        for (auto id : { engage, loHz, hiBoostKHz, hiCutKHz, hpfEngage, hpfSlope, lpfEngage, lpfSlope })
            EXPECT_EQ (registry.getGestureCount (id), 0) << row.name;

        expectShowsTheRegistry (control, row.name);
    }
}

// Feeds values in as a host would. The order matters for the LPF switch: it goes to 24 dB/oct
// first and then loses its ENGAGE while the slope still holds 0.7.
TEST_F (HardwareButtons, RegistryChangesMoveTheControlsWithoutEcho)
{
    qvtest::RegistryRecorder recorder (registry, { engage, hiBoostKHz, lpfEngage, lpfSlope });

    // ENGAGE off by the host whatever the slope holds; 0.7 counts as 24 dB/oct.
    for (auto [id, value] : { std::pair { engage, 0.0f }, { hiBoostKHz, 6.0f }, { lpfEngage, 1.0f }, { lpfSlope, 0.7f },
                              { lpfEngage, 0.0f }, { engage, 1.0f } })
    {
        registry.setParamValue (nullptr, id, value);

        // Checks the six controls after each single write, so a change that moves the wrong
        // control is noticed at once.
        for (auto* control : controls())
            expectShowsTheRegistry (*control, std::string (paramName[id]) + " " + std::to_string (value));
    }

    // States the final position as a plain number, independent of positionFor(), which the loop
    // above relied on.
    EXPECT_EQ (panel.digitalFilterPanel.lpfSlope.getCurrentPosition(), 0);
    // Six writes went in and six come out, with no begin or end between them, so no control
    // answered a change with a write of its own.
    EXPECT_EQ (recorder.log, (Log { "set 0 0", "set 6 6", "set 15 1", "set 16 0.7", "set 15 0", "set 0 1" }));
}

// Pins how a raw value becomes one of four positions: decimals are cut off, values below 0 give 0,
// values above 3 give 3, and a value that is not finite gives 0, so infinity does not land at the
// top.
TEST_F (HardwareButtons, RegistryValuesOutsideTheRangeStillSelectAPosition)
{
    auto& loHzSwitch = panel.loHzSwitch;
    qvtest::RegistryRecorder recorder (registry, { loHz });

    struct Row { float value; int position; };
    // From the second row on, the expected position differs from the one before it, so a switch
    // that ignored a value would be caught. Keep that alternation when adding rows.
    const Row rows[] = {
        { -1.0f, 0 },     // would have been taken for a step of the last pressed area
        { 2.0f, 2 },
        { 7.0f, 3 },
        { -40.0f, 0 },
        { 2.0f, 2 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 1.9f, 1 },
        { std::numeric_limits<float>::infinity(), 0 },
        { 3.5f, 3 },
    };

    for (auto& row : rows)
    {
        registry.setParamValue (nullptr, loHz, row.value);
        EXPECT_EQ (loHzSwitch.getCurrentPosition(), row.position) << row.value;
        // The lamp is placed separately from the position number, so it is checked for the odd
        // values too.
        EXPECT_EQ (loHzSwitch.lightDiode->getBounds().getCentre(), loHzSwitch.diodes[row.position]->getBounds().getCentre()) << row.value;
    }

    // Only the registry's own writes were heard: the switch wrote nothing back.
    EXPECT_EQ (recorder.log.size(), std::size (rows));

    // A filter whose ENGAGE is not a number is off.
    registry.setParamValue (nullptr, hpfEngage, std::numeric_limits<float>::quiet_NaN());
    // A plain comparison with zero would call this filter engaged, because NaN is not equal to 0.
    EXPECT_EQ (panel.digitalFilterPanel.hpfSlope.getCurrentPosition(), 0);
}

// Guards against the button keeping an on/off state of its own that drifts from the registry.
// After each way of switching, the next click shows which state the button believes it is in.
TEST_F (HardwareButtons, EveryWayOfSwitchingEngageKeepsItInStepWithTheRegistry)
{
    auto& button = panel.engageButton;
    // The ways below dereference the handler, so the test stops here if there is none.
    ASSERT_NE (button.getAccessibilityHandler(), nullptr);

    // Asks again at each use instead of keeping the pointer, since the component owns its handler
    // and may replace it.
    const auto accessible = [&button] { return button.getAccessibilityHandler(); };

    struct Way { const char* name; std::function<void()> switchOver; };
    const Way ways[] = {
        { "space on the button", [&] { button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); } },
        { "return on the button", [&] { button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "accessible press", [&] { accessible()->getActions().invoke (juce::AccessibilityActionType::press); } },
        { "accessible toggle", [&] { accessible()->getActions().invoke (juce::AccessibilityActionType::toggle); } },
        { "accessible value 0", [&] { accessible()->getValueInterface()->setValue (0.0); } },
        { "accessible value text off", [&] { accessible()->getValueInterface()->setValueAsString ("off"); } },
    };

    for (auto& way : ways)
    {
        // Has to start from on: the two value rows set an absolute "off" and would change nothing
        // from off.
        registry.setParamValue (nullptr, engage, 1.0f);
        qvtest::RegistryRecorder recorder (registry, { engage });

        // Off, then a click turns it on again: the button knows it is off.
        way.switchOver();
        // One full gesture is expected, so a key press or an accessible action reaches the
        // registry in the same form as a mouse click.
        EXPECT_EQ (recorder.take(), gestures ({ { engage, 0 } })) << way.name;
        ui.click (*button.toggleButtons[0], centre (*button.toggleButtons[0]));
        EXPECT_EQ (recorder.take(), gestures ({ { engage, 1 } })) << way.name;

        // Off again, then the host puts it back on: the button shows it and the next click turns it off.
        way.switchOver();
        // Drops what the switch-over logged, which was already checked above. The second take
        // drops the host's write, leaving just the click for the last comparison.
        recorder.take();
        registry.setParamValue (nullptr, engage, 1.0f);
        recorder.take();
        expectShowsTheRegistry (button, way.name);
        ui.click (*button.toggleButtons[0], centre (*button.toggleButtons[0]));
        EXPECT_EQ (recorder.take(), gestures ({ { engage, 0 } })) << way.name;
    }
}

TEST_F (HardwareButtons, HoverAndPressPublishTheParameterAndItsBand)
{
    // The empty list means no ordinary parameter is recorded. Ids 42, 9 and 10 in the logs are the
    // three listed here, in that order.
    qvtest::RegistryRecorder recorder (registry, {}, { automatableParamId, mouseOverFilter, mouseDragFilter });
    auto& loHzSwitch = panel.loHzSwitch;
    const juce::Point<float> bareSpot (20.0f, 40.0f);    // on the switch, between its diodes and areas

    // Parks the pointer on a bare part of the editor and discards the log, so that the next move
    // is a real entry from a known place.
    ui.move (harness.editor(), { 5.0f, 200.0f });
    recorder.take();

    ui.move (loHzSwitch, bareSpot);
    // 3 is the switch's parameter id and 12 its band.
    EXPECT_EQ (recorder.take(), (Log { "na 42 3", "na 9 12" }));

    // Onto one of its own areas: the id is published again, the band stays.
    ui.move (*loHzSwitch.toggleButtons[1], centre (*loHzSwitch.toggleButtons[1]));
    // Moving onto a child leaves the switch first, hence the -1 before the id returns. The band is
    // written again as 12 without passing through 128, so a listener sees no gap.
    EXPECT_EQ (recorder.take(), (Log { "na 42 -1", "na 42 3", "na 9 12" }));

    ui.click (*loHzSwitch.toggleButtons[1], centre (*loHzSwitch.toggleButtons[1]));
    // The press publishes the band alone; the hovered id has not changed.
    EXPECT_EQ (recorder.take(), (Log { "na 10 12" }));

    ui.move (harness.editor(), { 5.0f, 200.0f });
    // Leaving resets the id to -1 and the band to 128, the same band value ENGAGE publishes.
    EXPECT_EQ (recorder.take(), (Log { "na 42 -1", "na 9 128" }));

    // ENGAGE has no band; a label over a diode counts as its switch.
    ui.move (panel.engageButton, bareSpot.withX (3.0f));
    EXPECT_EQ (recorder.take(), (Log { "na 42 0", "na 9 128" }));

    ui.move (harness.editor(), { 5.0f, 200.0f });
    recorder.take();
    ui.move (*panel.hiCutKhzSwitch.diodeLabels[1], centre (*panel.hiCutKhzSwitch.diodeLabels[1]));
    EXPECT_EQ (recorder.take(), (Log { "na 42 8", "na 9 32" }));
}

TEST_F (HardwareButtons, SwitchesCarryTheirPositionLabelsAndAccessibleTitles)
{
    auto& filters = panel.digitalFilterPanel;

    struct Row { HRNq_Button& control; const char* caption; juce::StringArray titles; };
    const Row rows[] = {
        { panel.loHzSwitch, "Hz", { "20 Hz", "30 Hz", "60 Hz", "100 Hz" } },
        { panel.hiBoostKhzSwitch, "KHz", { "3 kHz", "4 kHz", "5 kHz", "6 kHz", "8 kHz", "10 kHz", "12 kHz", "16 kHz", "20 kHz", "28 kHz" } },
        { panel.hiCutKhzSwitch, "KHz", { "5 kHz", "10 kHz", "20 kHz" } },
        { filters.hpfSlope, "HPF", { "off dB/oct", "12 dB/oct", "24 dB/oct" } },
        { filters.lpfSlope, "LPF", { "off dB/oct", "12 dB/oct", "24 dB/oct" } },
    };

    for (auto& row : rows)
    {
        EXPECT_EQ (row.control.descrLabel.getText(), row.caption);
        // Stops the test on a mismatch, because the loop below indexes the diodes by the number of
        // titles.
        ASSERT_EQ (row.control.diodes.size(), row.titles.size()) << row.caption;

        for (int i = 0; i < row.titles.size(); ++i)
        {
            EXPECT_EQ (row.control.diodes[i]->getTitle(), row.titles[i]);
            // The visible label is the title up to its first space, so "20 Hz" shows as "20" and
            // "off dB/oct" as "off".
            EXPECT_EQ (row.control.diodeLabels[i]->getText(), row.titles[i].upToFirstOccurrenceOf (" ", false, false));
        }
    }

    EXPECT_EQ (panel.engageButton.descrLabel.getText(), "ENGAGE");
    EXPECT_TRUE (panel.engageButton.diodeLabels.isEmpty());
}

// Both parameters are set before the switch exists, so the position has to come from binding and
// layout, not from a later change. ENGAGE is 1 and the position is 2, so a lamp placed by ENGAGE's
// value would lie over diode 1 and fail.
TEST (SlopeSwitch, LampLiesOverItsOwnPositionWhenLaidOut)
{
    HRNqPluginInstance processor;
    auto& registry = processor.getParamsManager();
    registry.setParamValue (nullptr, hpfEngage, 1.0f);
    registry.setParamValue (nullptr, hpfSlope, 1.0f);

    // Laid out at 24 dB/oct: the lamp covers "24", not the position of ENGAGE's value.
    DSP_SlopeSwitch slope (1, 3);
    // Binding comes before the bounds on purpose: the first layout then already has a position to
    // place the lamp over.
    slope.defineSlopeParams (registry, hpfEngage, hpfSlope);
    slope.setBounds (0, 0, 126, 75);

    EXPECT_EQ (slope.getCurrentPosition(), 2);
    EXPECT_EQ (slope.lightDiode->getBounds().getCentre(), slope.diodes[2]->getBounds().getCentre());
}

TEST (HardwareButtonLayout, PartsFollowTheControlsHeight)
{
    // At twice the design height of 37.5 every design length doubles.
    HRNq_Switch loHzSwitch (2, 4);
    juce::Component parent;
    parent.setBounds (0, 0, 400, 200);
    // The labels and the caption become children of the parent, so their expected bounds include
    // the switch's offset of (100, 50). The first label is centred at 95 + 30 = 125, which is 100
    // plus the first diode's centre at 25.
    loHzSwitch.addButtonToParent (&parent);
    loHzSwitch.setBounds (100, 50, 171, 75);

    struct Row { const char* name; juce::Component& part; juce::Rectangle<int> bounds; };
    // The areas lie symmetrically about the middle of the switch: their centres are 52.5 and
    // 118.5, which average 85.5, half of the width of 171.
    const Row rows[] = {
        { "left area", *loHzSwitch.toggleButtons[0], { 33, 37, 39, 39 } },    // 19.5 × 2 wide, centres 33 × 2 apart
        { "right area", *loHzSwitch.toggleButtons[1], { 99, 37, 39, 39 } },
        { "first diode", *loHzSwitch.diodes[0], { 10, 0, 30, 30 } },
        { "last diode", *loHzSwitch.diodes[3], { 133, 0, 30, 30 } },
        { "lamp over position 0", *loHzSwitch.lightDiode, { 10, 0, 30, 30 } },
        { "first label, in the parent", *loHzSwitch.diodeLabels[0], { 95, 26, 60, 26 } },
        { "caption, in the parent", loHzSwitch.descrLabel, { 142, 128, 86, 22 } },
    };

    for (auto& row : rows)
        EXPECT_EQ (row.part.getBounds(), row.bounds) << row.name;

    // Twice a design height of 10.38; the font scales with the control just as the bounds do.
    EXPECT_FLOAT_EQ (loHzSwitch.descrLabel.getFont().getHeight(), 20.76f);
}
