/*
 * Turns, clicks, wheels and types on the knobs and compares the registry's log with expected text,
 * first for a base knob alone in a window and then for the encoders of the full editor. Tables of
 * rows are played by playRows(), which sets a start value, runs an action and checks log, open
 * gestures and label. Later tests cover hover and audition, the turning face, quantised positions,
 * state loading and undo. Undo steps depend on a fake clock that the tests advance, while audition
 * delays run on the real message loop.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "FakeClock.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "TimerMark.h"
#include "UiDriver.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/controls/HRNq_Encoder.h"
#include "gui/controls/HRNq_Slider.h"
#include "core/HRNqPresetFiles.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys noKeys;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

/** One user action on a knob, played with the driver in the knob's own coordinates. */
using Action = std::function<void (qvtest::UiDriver&, juce::Component& knob)>;

// The steps are distances from the press point, not from the previous step, so { 100, 90 } goes up
// 100 pixels and back down 10. Negative distances drag downwards. The list must not be empty,
// because the release uses its last entry.
Action dragUp (std::vector<float> steps, juce::ModifierKeys keys = noKeys)
{
    return [steps, keys] (qvtest::UiDriver& ui, juce::Component& knob)
    {
        const auto centre = qvtest::UiDriver::centreOf (knob);
        ui.press (knob, centre, keys);

        // Screen y grows downwards, hence the minus sign for a drag upwards.
        for (auto distance : steps)
            ui.drag (knob, centre.translated (0.0f, -distance), keys);

        ui.release (knob, centre.translated (0.0f, -steps.back()), keys);
    };
}

Action wheel (float deltaY)
{
    return [deltaY] (qvtest::UiDriver& ui, juce::Component& knob) { ui.wheel (knob, qvtest::UiDriver::centreOf (knob), deltaY); };
}

Action key (juce::KeyPress press)
{
    return [press] (qvtest::UiDriver& ui, juce::Component& knob) { ui.key (knob, press); };
}

Action click (juce::ModifierKeys keys)
{
    return [keys] (qvtest::UiDriver& ui, juce::Component& knob) { ui.click (knob, qvtest::UiDriver::centreOf (knob), keys); };
}

Action doubleClick()
{
    return [] (qvtest::UiDriver& ui, juce::Component& knob) { ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob)); };
}

// The double click opens the editor and leaves two empty gestures in the log. The typed value
// follows as a bare "set" without begin and end.
Action typeValue (juce::String text)
{
    return [text] (qvtest::UiDriver& ui, juce::Component& knob)
    {
        ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
        ui.typeAndReturn (text);
        qvtest::deliverPostedMessages();    // typed values reach the registry asynchronously
    };
}

struct ActionRow
{
    const char* name;
    float startValue;
    Action action;
    Log expected;
};

/** Plays every row from its start value on a knob of parameter id and compares
    what the registry heard; every gesture must be closed afterwards. */
void playRows (HRNqParamsManager& registry, int id, qvtest::UiDriver& ui, HRNq_Slider& knob, const std::vector<ActionRow>& rows)
{
    for (auto& row : rows)
    {
        // Set before the recorder exists, so the start value is not part of the log.
        registry.setParamValue (nullptr, id, row.startValue);
        qvtest::RegistryRecorder recorder (registry, { id });

        row.action (ui, knob);

        EXPECT_EQ (recorder.log, row.expected) << row.name;
        EXPECT_EQ (registry.getGestureCount (id), 0) << row.name;
        // The label has to show the registry's value, so a knob that displays a value it failed to
        // write is caught here, as is one that keeps rejected text.
        EXPECT_EQ (knob.valueLabel.getText(), knob.getTextFromValue (registry.getParamValue (id))) << row.name;
        // Discards an editor that a double click left open; otherwise it would still be there for
        // the next row.
        knob.valueLabel.hideEditor (true);
    }
}

/** A base knob bound to the high-pass frequency (20 to 250 Hz), alone in a window. */
struct BaseKnobWindow : juce::Component
{
    explicit BaseKnobWindow (HRNqParamsManager& registry)
    {
        // Set before the knob is bound and laid out, so both already use this look.
        knob.setLookAndFeel (&look);
        knob.defineSliderParam (registry, hpfFrequency);
        knob.addSliderToParent (this, true);
        setBounds (0, 0, 300, 300);
        knob.setBounds (50, 50, 117, 117);
        addToDesktop (0);
        setVisible (true);
        qvtest::deliverPostedMessages();
    }

    // The look-and-feel is detached before the members are destroyed, because JUCE expects no
    // component to refer to one that is going away.
    ~BaseKnobWindow() override
    {
        removeFromDesktop();
        knob.setLookAndFeel (nullptr);
    }

    // Declared before the knob so that it is destroyed after it.
    HRNq_LAF look;
    HRNq_Slider knob;
};

struct BaseKnob : ::testing::Test
{
    std::unique_ptr<HRNqPluginInstance> processor = std::make_unique<HRNqPluginInstance>();
    HRNqParamsManager& registry = processor->getParamsManager();
    BaseKnobWindow window { registry };
    qvtest::UiDriver ui { window };
};

struct Encoder : ::testing::Test
{
    // Comes first because the three members below are taken from it.
    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    MainView& panel = harness.frontPanel();
    qvtest::UiDriver ui { harness.editor() };

    void setQuantized (bool on) { harness.setValue (quantizeKnobs, on); }

    /** The ways a saved state reaches an open window: the host loads it, the user
        loads it as a preset, or an undo goes back to it after a wheel turn. */
    struct Way { const char* how; std::function<void()> load; };

    // The returned functions hold references to the bytes, the file and the clock, so these must
    // outlive the list. The clock must also be the one given to the undo manager, or the third
    // way's pauses have no effect.
    std::vector<Way> waysToLoad (const juce::MemoryBlock& bytes, const juce::File& presetFile, qvtest::FakeClock& clock)
    {
        return {
            { "the host's state", [this, &bytes] { harness.processor().setStateInformation (bytes.getData(), (int) bytes.getSize()); } },
            { "a preset from the window", [this, &presetFile] { harness.editor().menuBar.loadPresetFromFile (presetFile); } },
            { "an undo to a loaded state", [this, &bytes, &clock]
              {
                  harness.processor().setStateInformation (bytes.getData(), (int) bytes.getSize());
                  // Puts a second between the load and the wheel turn, so that the undo has a step
                  // of its own to take back.
                  clock.advance (1000);
                  const auto loaded = registry.getParamValue (loBoost);
                  ui.wheel (panel.loBoostKnob, qvtest::UiDriver::centreOf (panel.loBoostKnob), 0.5f);
                  // Makes sure the wheel really changed something. Without a change, the undo
                  // below would go back past the load.
                  ASSERT_NE (registry.getParamValue (loBoost), loaded);
                  clock.advance (1000);
                  registry.getUndoManager().undo();
              } },
        };
    }
};
} // namespace

//==============================================================================
TEST_F (BaseKnob, MouseAndKeyActionsWriteTheirValuesInsideGestures)
{
    // The range is 230 wide over 250 pixels, so 50 pixels add 46 (20 to 66), and with shift a
    // quarter of that, 11.5. Overshoot is dropped: from 200, 100 pixels would reach 292 but stop
    // at 250, and 10 pixels back give 240.8. An arrow key moves a tenth of the range, 23, or a
    // hundredth with shift. At an end the wheel still opens and closes a gesture without a value,
    // while a key logs nothing.
    playRows (registry, hpfFrequency, ui, window.knob, {
        { "drag up 100 (250 pixels cover the range)", 20.0f, dragUp ({ 50, 100 }), { "begin 10", "set 10 66", "set 10 112", "end 10" } },
        { "fine drag with shift", 20.0f, dragUp ({ 50, 100 }, shift), { "begin 10", "set 10 31.5", "set 10 43", "end 10" } },
        { "past the top and back", 200.0f, dragUp ({ 100, 90 }), { "begin 10", "set 10 250", "set 10 240.8", "end 10" } },
        { "wheel notch up", 20.0f, wheel (0.25f), { "begin 10", "set 10 28.6", "end 10" } },
        { "wheel notch down at the bottom", 20.0f, wheel (-0.25f), { "begin 10", "end 10" } },
        { "arrow up", 20.0f, key (juce::KeyPress (juce::KeyPress::upKey)), { "set 10 43" } },
        { "arrow up with shift", 20.0f, key (juce::KeyPress (juce::KeyPress::upKey, shift, 0)), { "set 10 22.3" } },
        { "arrow up at the top", 250.0f, key (juce::KeyPress (juce::KeyPress::upKey)), {} },
        { "reset click", 120.0f, click (command), { "begin 10", "set 10 20", "end 10" } },
        { "typed value", 20.0f, typeValue ("100"), { "begin 10", "end 10", "begin 10", "end 10", "set 10 100" } },
        { "typed value beyond any number", 50.0f, typeValue ("1e999"), { "begin 10", "end 10", "begin 10", "end 10" } },
    });
}

// The drag continues after command is let go, and even then nothing more is written: the press
// alone decides that this was a reset.
TEST_F (BaseKnob, ResetClickIgnoresTheDragThatFollows)
{
    registry.setParamValue (nullptr, hpfFrequency, 150.0f);
    qvtest::RegistryRecorder recorder (registry, { hpfFrequency });
    const auto centre = qvtest::UiDriver::centreOf (window.knob);

    ui.press (window.knob, centre, command);
    ui.drag (window.knob, centre.translated (0, -80), command);
    ui.drag (window.knob, centre.translated (0, -120));
    ui.release (window.knob, centre.translated (0, -120));

    EXPECT_EQ (recorder.log, (Log { "begin 10", "set 10 20", "end 10" }));
}

TEST_F (BaseKnob, PressingShiftMidDragKeepsTheValueAndSlowsDown)
{
    const auto centre = qvtest::UiDriver::centreOf (window.knob);
    qvtest::RegistryRecorder recorder (registry, { hpfFrequency });

    ui.press (window.knob, centre);
    ui.drag (window.knob, centre.translated (0, -50));      // 66
    ui.setKeyModifiers (shift);
    // Same spot, now with shift. It logs nothing because the knob takes this point and value as
    // its new base. Reading the whole distance at the slow rate instead would make the value jump
    // back towards the start.
    ui.drag (window.knob, centre.translated (0, -50), shift);
    // 100 pixels at a quarter are 100 / 250 / 4 = 0.1 of the range, so 23 are added to 66 and the
    // result is 89.
    ui.drag (window.knob, centre.translated (0, -150), shift);  // 100 more at a quarter: 0.1 of the range
    ui.setKeyModifiers ({});
    ui.release (window.knob, centre.translated (0, -150));

    EXPECT_EQ (recorder.log, (Log { "begin 10", "set 10 66", "set 10 89", "end 10" }));
}

TEST_F (BaseKnob, HeldBandKnobAuditionsItsBandAfter200MsWhileAuditingIsOn)
{
    const auto centre = qvtest::UiDriver::centreOf (window.knob);
    qvtest::RegistryRecorder recorder (registry, {}, { filterAudition });

    // Released before the loop could deliver any timer: the band is never auditioned.
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    ui.press (window.knob, centre);
    ui.release (window.knob, centre);
    // Runs past the 200 ms delay, so a timer that survived the release would have time to start
    // the audition.
    ASSERT_TRUE (qvtest::letTimersRun (250));
    // The release writes 0 even though no audition had begun.
    EXPECT_EQ (recorder.take(), (Log { "na 48 0" }));

    // Held: nothing while a shorter delay started before the press runs out, then the band.
    Log heardEarly { "not yet" };
    // Started before the press, so it fires first even on a slow machine. It copies the log at
    // that moment, and the "not yet" entry shows whether the copy was made at all, since an empty
    // log is the expected result.
    qvtest::TimerMark early (150, [&] { heardEarly = recorder.log; });
    ui.press (window.knob, centre);
    ASSERT_TRUE (early.waitUntilFired());
    EXPECT_EQ (heardEarly, Log{});
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! recorder.log.empty(); }));
    ui.release (window.knob, centre);
    // 1 is the band of the high-pass knob, and 0 ends the audition.
    EXPECT_EQ (recorder.take(), (Log { "na 48 1", "na 48 0" }));

    // With auditing off, holding does not audition.
    registry.setNonAutomatableParamValue (nullptr, auditingOption, false);
    ui.press (window.knob, centre);
    ASSERT_TRUE (qvtest::letTimersRun (250));
    ui.release (window.knob, centre);
    EXPECT_EQ (recorder.take(), (Log { "na 48 0" }));
}

TEST_F (BaseKnob, OnlyClicksInsideTheRoundKnobReachIt)
{
    qvtest::RegistryRecorder recorder (registry, { hpfFrequency });

    // The knob is 117 pixels square, so its radius is 58.5. This corner is about 78 pixels from
    // the centre; the second click, at (58, 10), is about 48.5 away and counts.
    ui.click (window.knob, { 3.0f, 3.0f });        // the square's corner, outside the circle
    EXPECT_TRUE (recorder.take().empty());

    ui.click (window.knob, { 58.0f, 10.0f });
    // A click without movement opens and closes a gesture but writes no value.
    EXPECT_EQ (recorder.take(), (Log { "begin 10", "end 10" }));
}

//==============================================================================
TEST_F (Encoder, MouseAndKeyActionsWriteTheirValuesInsideGestures)
{
    // Drags on the caption in the caption's own coordinates, to show that it turns the knob it
    // belongs to. The action receives a plain component, hence the cast; on a knob that is not an
    // encoder it would throw.
    const auto captionDrag = [] (qvtest::UiDriver& ui, juce::Component& knob)
    {
        auto& caption = dynamic_cast<HRNq_Encoder&> (knob).caption;
        const auto at = qvtest::UiDriver::centreOf (caption);
        ui.press (caption, at);
        ui.drag (caption, at.translated (0, -50));
        ui.drag (caption, at.translated (0, -100));
        ui.release (caption, at.translated (0, -100));
    };

    // Here 500 pixels cover 0 to 10, so 50 pixels are 1 and, with shift, 100 pixels are 0.5. From
    // 9, 100 pixels up stop at 10 and 20 pixels back give 9.6. Typed text may be a sum and may use
    // a decimal comma: "2+3,5" gives 5.5. Text without a usable number leaves the value alone.
    playRows (registry, loBoost, ui, panel.loBoostKnob, {
        { "drag up 100 (500 pixels cover the range)", 0.0f, dragUp ({ 50, 100 }), { "begin 1", "set 1 1", "set 1 2", "end 1" } },
        { "fine drag with shift", 0.0f, dragUp ({ 100, 200 }, shift), { "begin 1", "set 1 0.5", "set 1 1", "end 1" } },
        { "past the top and back", 9.0f, dragUp ({ 100, 80 }), { "begin 1", "set 1 10", "set 1 9.6", "end 1" } },
        { "drag on the caption", 0.0f, captionDrag, { "begin 1", "set 1 1", "set 1 2", "end 1" } },
        { "wheel notch up", 0.0f, wheel (0.25f), { "begin 1", "set 1 0.3", "end 1" } },
        { "wheel notch down", 5.0f, wheel (-0.25f), { "begin 1", "set 1 4.7", "end 1" } },
        { "arrow up", 0.0f, key (juce::KeyPress (juce::KeyPress::upKey)), { "set 1 1" } },
        { "arrow down with shift", 5.0f, key (juce::KeyPress (juce::KeyPress::downKey, shift, 0)), { "set 1 4.9" } },
        { "reset click", 5.0f, click (command), { "begin 1", "set 1 0", "end 1" } },
        { "double click", 5.0f, doubleClick(), { "begin 1", "end 1", "begin 1", "end 1" } },
        { "typed value", 0.0f, typeValue ("7.5"), { "begin 1", "end 1", "begin 1", "end 1", "set 1 7.5" } },
        { "typed sum", 0.0f, typeValue ("2+3,5"), { "begin 1", "end 1", "begin 1", "end 1", "set 1 5.5" } },
        { "typed text", 3.0f, typeValue ("abc"), { "begin 1", "end 1", "begin 1", "end 1" } },
        { "typed run of digits beyond any number", 3.0f, typeValue (juce::String::repeatedString ("9", 60)),
          { "begin 1", "end 1", "begin 1", "end 1" } },
    });
}

TEST_F (Encoder, ClicksThatChangeNothingGiveUndoNothingToDo)
{
    qvtest::FakeClock clock;
    // The undo manager now reads this clock, so advance (1000) stands for a second between two
    // actions.
    registry.getUndoManager().setClock (clock.counter());

    // Held as plain components because faders and encoders are mixed in one list.
    std::vector<juce::Component*> knobs { &panel.thdFader, &panel.makeupFader };

    for (auto* knob : panel.getKnobs())
        knobs.push_back (knob);

    for (auto* knob : knobs)
    {
        clock.advance (1000);
        ui.click (*knob, qvtest::UiDriver::centreOf (*knob));
        clock.advance (1000);
        ui.doubleClick (*knob, qvtest::UiDriver::centreOf (*knob));
        ui.move (harness.editor(), { 5.0f, 5.0f });   // leaves the editor and its label

        // The clicks do open and close gestures, so this shows that a gesture without a value
        // change leaves no undo step.
        EXPECT_FALSE ((bool) registry.getNonAutomatableParamValue (canUndo)) << knob->getName();
    }

    // A value typed after the double-click is a step of its own.
    auto& knob = panel.hiBoostKnob;
    clock.advance (1000);
    typeValue ("6.2") (ui, knob);
    ASSERT_FLOAT_EQ (registry.getParamValue (hiBoost), 6.2f);
    EXPECT_TRUE ((bool) registry.getNonAutomatableParamValue (canUndo));

    registry.getUndoManager().undo();
    // Back to the value from before the typing, in one undo.
    EXPECT_FLOAT_EQ (registry.getParamValue (hiBoost), 0.0f);
}

TEST_F (Encoder, LeftAndRightKeysMoveAsFarAsAWheelNotchOrToTheNextPosition)
{
    auto& filters = panel.digitalFilterPanel;
    const auto left = juce::KeyPress (juce::KeyPress::leftKey);
    const auto right = juce::KeyPress (juce::KeyPress::rightKey);
    // About 0.195, a smaller notch than the 0.25 used in the tables above, which is why LO BOOST
    // moves by 0.2 here and by 0.3 there.
    const auto notch = 50.0f / 256.0f;   // one notch of a mouse wheel, as X11 reports it

    struct Row { const char* name; HRNq_Slider& knob; bool quantized; float start; juce::KeyPress key; Log expected; };
    // Free knobs move by a share of their travel, and quantised ones go to the neighbouring
    // position: LO BOOST from 2.0 to 2.6 or 1.4. At an end, and with shift held, the key writes
    // nothing.
    const Row rows[] = {
        { "LPF FREQUENCY right", filters.lpfKnob, false, 1000.0f, right, { "set 14 1556.64" } },
        { "HPF FREQUENCY left", filters.hpfKnob, false, 100.0f, left, { "set 10 93" } },
        { "LO BOOST right", panel.loBoostKnob, false, 0.0f, right, { "set 1 0.2" } },
        { "GAIN left", panel.gainKnob, false, 0.0f, left, { "set 9 -0.4" } },
        { "HI CUT right, on the unit's own detents", panel.hiCutKnob, false, 7.7f, right, { "set 7 8.1" } },
        { "LO BOOST quantised right", panel.loBoostKnob, true, 2.0f, right, { "set 1 2.6" } },
        { "LO BOOST quantised left", panel.loBoostKnob, true, 2.0f, left, { "set 1 1.4" } },
        { "HI BOOST CURVE quantised left", panel.hiBoostCurveKnob, true, 0.8f, left, { "set 4 0" } },
        { "HI CUT quantised left", panel.hiCutKnob, true, 2.2f, left, { "set 7 1.4" } },
        { "GAIN quantised right", panel.gainKnob, true, 3.0f, right, { "set 9 4" } },
        { "LO BOOST quantised right at the end", panel.loBoostKnob, true, 10.0f, right, {} },
        { "LPF FREQUENCY left at the end", filters.lpfKnob, false, 1000.0f, left, {} },
        { "LO BOOST right with shift is not the knob's", panel.loBoostKnob, false, 0.0f,
          juce::KeyPress (juce::KeyPress::rightKey, shift, 0), {} },
    };

    for (auto& row : rows)
    {
        // Switched before the start value is written, because turning quantising on moves values
        // that lie between positions.
        setQuantized (row.quantized);
        registry.setParamValue (nullptr, row.knob.paramId, row.start);
        qvtest::RegistryRecorder recorder (registry, { row.knob.paramId });

        ui.key (row.knob, row.key);
        EXPECT_EQ (recorder.take(), row.expected) << row.name;

        // A free knob goes exactly where one wheel notch takes it.
        if (! row.quantized && ! row.key.getModifiers().isAnyModifierKeyDown())
        {
            const auto byKey = registry.getParamValue (row.knob.paramId);
            registry.setParamValue (nullptr, row.knob.paramId, row.start);
            ui.wheel (row.knob, qvtest::UiDriver::centreOf (row.knob), row.key.getKeyCode() == juce::KeyPress::rightKey ? notch : -notch);
            // Compares for exact equality, so key and wheel have to go through the same arithmetic
            // and rounding.
            EXPECT_EQ (registry.getParamValue (row.knob.paramId), byKey) << row.name;
        }
    }
}

// Starts on the caption, which has to open the editor just as the knob itself does. The value
// label normally hides when the pointer leaves, and an open editor has to keep it visible.
TEST_F (Encoder, DoubleClickOpensTheValueEditorWhichStaysWhenThePointerLeaves)
{
    auto& knob = panel.hiBoostKnob;
    ui.doubleClick (knob.caption, qvtest::UiDriver::centreOf (knob.caption));
    ASSERT_TRUE (knob.valueLabel.isBeingEdited());

    ui.move (harness.editor(), { 5.0f, 5.0f });
    EXPECT_TRUE (knob.valueLabel.isBeingEdited());
    EXPECT_TRUE (knob.valueLabel.isVisible());
}

TEST_F (Encoder, HiCutTypesAndShowsItsPositionAlongTheTravel)
{
    auto& knob = panel.hiCutKnob;
    qvtest::RegistryRecorder recorder (registry, { hiCut });

    registry.setParamValue (nullptr, hiCut, 10.0f);
    EXPECT_EQ (knob.valueLabel.getText(), "10.0");

    // Half the travel is the detent nearest the middle; a number past 10 stops at the end.
    for (auto [typed, value] : { std::pair { "5", "5.1" }, { "50", "10" }, { "-3", "0" } })
    {
        // Clears the log so that the last entry belongs to this typing; the double click's empty
        // gestures come before it.
        recorder.take();
        typeValue (typed) (ui, knob);
        EXPECT_EQ (recorder.take().back(), std::string ("set 7 ") + value) << typed;
    }
}

TEST_F (Encoder, HoverPublishesParameterAndBandAndShowsTheValue)
{
    qvtest::RegistryRecorder recorder (registry, {}, { mouseOverFilter, mouseOverParam, automatableParamId });
    ui.move (harness.editor(), { 5.0f, 200.0f });
    recorder.take();

    ui.move (panel.loBoostKnob, qvtest::UiDriver::centreOf (panel.loBoostKnob));
    // The value for id 12 is a bit mask with the bit of the parameter's id set: LO BOOST has id 1
    // and gives 2, GAIN has id 9 and gives 512.
    EXPECT_EQ (recorder.take(), (Log { "na 42 1", "na 12 2", "na 9 4" }));
    EXPECT_TRUE (panel.loBoostKnob.valueLabel.isVisible());

    ui.move (panel.gainKnob, qvtest::UiDriver::centreOf (panel.gainKnob));
    // The old knob's three leaving writes come before the new knob's three entering writes. GAIN
    // publishes the same band, 128, that leaving a knob does.
    EXPECT_EQ (recorder.take(), (Log { "na 42 -1", "na 12 524288", "na 9 128", "na 42 9", "na 12 512", "na 9 128" }));
    EXPECT_FALSE (panel.loBoostKnob.valueLabel.isVisible());

    // The chart pointing at a band shows the value of its knobs.
    harness.setValue (mouseOverParam, 0x70);
    EXPECT_TRUE (panel.hiBoostKnob.valueLabel.isVisible());
    EXPECT_TRUE (panel.hiBoostCurveKnob.valueLabel.isVisible());
    EXPECT_FALSE (panel.gainKnob.valueLabel.isVisible());
}

TEST_F (Encoder, PressPublishesTheDraggedBand)
{
    qvtest::RegistryRecorder recorder (registry, {}, { mouseDragFilter });

    ui.click (panel.hiCutKnob, qvtest::UiDriver::centreOf (panel.hiCutKnob));
    ui.click (panel.gainKnob, qvtest::UiDriver::centreOf (panel.gainKnob));

    // The band goes out on the press, without any movement. GAIN publishes 128, as it does on
    // hover.
    EXPECT_EQ (recorder.log, (Log { "na 10 32", "na 10 128" }));
}

TEST_F (Encoder, FaceTurnsWithTheMouseWhateverTheValueDoes)
{
    auto& knob = panel.loCutKnob;
    auto& look = harness.editor().lookAndFeel;
    const auto index = (size_t) knob.lafIndex;
    const auto centre = qvtest::UiDriver::centreOf (knob);
    // At the end stop an upward drag cannot change the value, so whatever turn is seen comes from
    // the mouse alone.
    registry.setParamValue (nullptr, loCut, 10.0f);    // the value is already at its end stop

    ui.press (knob, centre);
    ui.drag (knob, centre.translated (0, -100));
    // 200 pixels make one full turn, so 100 pixels up are half a turn, which is an angle of pi.
    EXPECT_FLOAT_EQ (look.spinTurns[index], 0.5f);
    EXPECT_NEAR (look.spinAngles[index], juce::MathConstants<float>::pi, 1.0e-5);

    ui.drag (knob, centre.translated (0, 60));
    // Measured from the press point: 60 pixels below it is -0.3 of a turn, not 160 pixels back
    // from the last position.
    EXPECT_FLOAT_EQ (look.spinTurns[index], -0.3f);

    ui.drag (knob, centre);
    EXPECT_FLOAT_EQ (look.spinTurns[index], 0.0f);
    ui.release (knob, centre);

    // The next drag starts from the turn the face was left at.
    ui.press (knob, centre);
    ui.drag (knob, centre.translated (0, -50));
    ui.release (knob, centre.translated (0, -50));
    EXPECT_FLOAT_EQ (look.spinTurns[index], 0.25f);
    EXPECT_EQ (look.spinTurns.size(), 6u);
}

TEST_F (Encoder, BoostCurvePictogramsSetTheNarrowestAndWidestCurve)
{
    auto& knob = panel.hiBoostCurveKnob;
    ASSERT_TRUE (knob.hasPictograms);
    registry.setParamValue (nullptr, hiBoostCurve, 4.0f);
    qvtest::RegistryRecorder recorder (registry, { hiBoostCurve });

    // The pictograms set the knob with an asynchronous notification.
    ui.click (*knob.widePictogram, qvtest::UiDriver::centreOf (*knob.widePictogram));
    // Delivered after each click, because JUCE merges pending asynchronous notifications and the
    // first value could otherwise be lost behind the second.
    qvtest::deliverPostedMessages();
    ui.click (*knob.narrowPictogram, qvtest::UiDriver::centreOf (*knob.narrowPictogram));
    qvtest::deliverPostedMessages();

    // The writes stand alone, without begin and end.
    EXPECT_EQ (recorder.log, (Log { "set 4 10", "set 4 0" }));

    for (auto* other : { &panel.loBoostKnob, &panel.hiBoostKnob, &panel.hiCutKnob, &panel.gainKnob })
        EXPECT_FALSE (other->hasPictograms);
}

TEST_F (Encoder, QuantizingOnPutsAnInBetweenValueOnItsPositionInTheRegistry)
{
    registry.setParamValue (nullptr, loBoost, 4.1f);
    registry.setParamValue (nullptr, hiCut, 4.8f);
    registry.setParamValue (nullptr, gain, 2.0f);
    qvtest::RegistryRecorder recorder (registry, { loBoost, hiCut, gain });

    setQuantized (true);

    // 4.1 lies midway between 3.8 and 4.4 and goes up; 4.8 is nearer 5.1 than 4.4; 2 is a position already.
    EXPECT_EQ (recorder.take(), (Log { "set 1 4.4", "set 7 5.1" }));
    EXPECT_EQ (panel.loBoostKnob.valueLabel.getText(), "4.4");

    // Switching on a second time finds nothing between positions, and switching off leaves the
    // values where they are, so neither writes.
    setQuantized (true);
    setQuantized (false);
    EXPECT_TRUE (recorder.take().empty());
}

// Uses values that quantising would move, so a load that snapped them would show up as a wrong
// number in the registry, in the saved state or in the host's text.
TEST_F (Encoder, LoadsPresetsAndUndoBringTheirOwnValuesWhateverQuantisingSays)
{
    // A state saved with "QUANTIZE KNOBS" on and knobs between two positions,
    // loaded while the window shows free knobs: the host, a preset from the
    // window and an undo back to that state all give exactly its values.
    struct Knob { int id; float value; const char* hostText; };
    const Knob knobs[] = { { loBoost, 3.0f, "3.00" }, { hiCut, 4.0f, "4.00" }, { gain, 2.5f, "2.50" } };

    auto content = registry.getSavedState();
    content.settings[quantizeKnobs] = true;

    for (auto& k : knobs)
        content.snapshots[0][k.id] = k.value;

    const auto bytes = HRNqHostState::toBytes (content);
    // Picks an unused file name; the file itself is written on the next line.
    const auto presetFile = juce::File::createTempFile (HRNqPresetFiles::fileExtension);
    ASSERT_TRUE (HRNqPresetFiles::writePresetFile (presetFile, bytes).wasOk());

    qvtest::FakeClock clock;
    registry.getUndoManager().setClock (clock.counter());

    // Asserts inside a lambda leave just the lambda, so a failure in one way of loading does not
    // stop the others from being tried.
    auto holdsTheStatesValues = [&] (const char* how)
    {
        // Confirms that the load switched quantising on; without that, unchanged values would
        // prove nothing.
        ASSERT_TRUE ((bool) registry.getNonAutomatableParamValue (quantizeKnobs)) << how;
        const auto saved = registry.getSavedState();

        for (auto& k : knobs)
        {
            // The host's parameter list is indexed with the registry's id, so both must keep the
            // same order.
            auto* hostParameter = harness.processor().getParameters()[k.id];
            EXPECT_EQ (registry.getParamValue (k.id), k.value) << how << ", " << paramName[k.id];
            EXPECT_EQ (saved.snapshots[saved.currentSnapshot][k.id], k.value) << how << ", " << paramName[k.id];
            EXPECT_EQ (hostParameter->getText (hostParameter->getValue(), 100), juce::String (k.hostText)) << how << ", " << paramName[k.id];
        }
    };

    const auto ways = waysToLoad (bytes, presetFile, clock);

    for (auto& way : ways)
    {
        // Starts from free knobs at 0, so the load has to change the setting and the three values.
        // What the previous way left behind cannot pass for a result.
        setQuantized (false);

        for (auto& k : knobs)
            registry.setParamValue (nullptr, k.id, 0.0f);

        clock.advance (1000);
        way.load();
        ASSERT_TRUE (qvtest::deliverPostedMessages()) << way.how;
        holdsTheStatesValues (way.how);
    }

    presetFile.deleteFile();
}

TEST_F (Encoder, KnobsShowTheLoadedValuesBetweenPositionsUntilTurnedOntoOne)
{
    // A state saved with "QUANTIZE KNOBS" on and knobs between two positions,
    // loaded in three ways while the window is open: each knob shows the value
    // the plug-in plays (label and place along its travel); a turn afterwards
    // lands on the next position in the turn's direction.
    struct Knob
    {
        HRNq_Encoder& knob;
        float value;
        const char* label;
        double proportion;          ///< where the value lies along the knob's travel
        float up, down;             ///< the positions above and below it
    };

    // LO BOOST at 3.0 lies between 2.6 and 3.2 and a turn has to stop at the first of these on its
    // way. A step counted from the nearest position, 3.2, would overshoot when going up.
    const Knob knobs[] = {
        { panel.loBoostKnob, 3.0f, "3.0", 0.3, 3.2f, 2.6f },
        { panel.hiCutKnob, 4.0f, "4.0", 0.4, 4.4f, 3.7f },
        { panel.gainKnob, 2.5f, "2.5", 0.65625, 3.0f, 2.0f },
    };

    auto content = registry.getSavedState();
    content.settings[quantizeKnobs] = true;

    for (auto& k : knobs)
        content.snapshots[0][k.knob.paramId] = k.value;

    const auto bytes = HRNqHostState::toBytes (content);
    const auto presetFile = juce::File::createTempFile (HRNqPresetFiles::fileExtension);
    ASSERT_TRUE (HRNqPresetFiles::writePresetFile (presetFile, bytes).wasOk());

    qvtest::FakeClock clock;
    registry.getUndoManager().setClock (clock.counter());

    const auto ways = waysToLoad (bytes, presetFile, clock);

    struct Turn { const char* name; Action action; bool upwards; };
    const Turn turns[] = {
        { "a wheel notch up", wheel (0.5f), true },
        { "a short drag down", dragUp ({ -4.0f, -15.0f }), false },
        { "the right arrow key", key (juce::KeyPress (juce::KeyPress::rightKey)), true },
        { "the left arrow key", key (juce::KeyPress (juce::KeyPress::leftKey)), false },
    };

    // Compares knob and label with the registry, so a display that lags behind or has been snapped
    // on its own is found.
    auto showsRegistryValue = [&] (const Knob& k, const std::string& when)
    {
        const auto value = registry.getParamValue (k.knob.paramId);
        EXPECT_EQ ((float) k.knob.getValue(), value) << when;
        EXPECT_EQ (k.knob.valueLabel.getText(), k.knob.getTextFromValue (value)) << when;
    };

    for (auto& way : ways)
    {
        // Loads the state again for each turn, because a turn leaves the knobs on positions and
        // the next one needs them between two.
        for (auto& turn : turns)
        {
            setQuantized (false);

            for (auto& k : knobs)
                registry.setParamValue (nullptr, k.knob.paramId, 0.0f);

            clock.advance (1000);
            way.load();
            ASSERT_TRUE (qvtest::deliverPostedMessages()) << way.how;
            // A knob may still hold changes after the posted messages are through, so the checks
            // wait until none has any left.
            ASSERT_TRUE (qvtest::pumpUntil ([&]
            {
                return std::none_of (std::begin (knobs), std::end (knobs), [] (auto& k) { return k.knob.hasWaitingChanges(); });
            })) << way.how;
            ASSERT_TRUE ((bool) registry.getNonAutomatableParamValue (quantizeKnobs)) << way.how;

            for (auto& k : knobs)
            {
                const auto when = std::string (way.how) + ", " + paramName[k.knob.paramId];
                EXPECT_EQ (registry.getParamValue (k.knob.paramId), k.value) << when;
                EXPECT_EQ (k.knob.valueLabel.getText(), k.label) << when;
                EXPECT_NEAR (k.knob.valueToProportionOfLength (k.knob.getValue()), k.proportion, 1.0e-6) << when;
                showsRegistryValue (k, when);

                // Acts on one knob after the other within the same load; the values of the knobs
                // still to come must not be affected by it.
                turn.action (ui, k.knob);
                EXPECT_EQ (registry.getParamValue (k.knob.paramId), turn.upwards ? k.up : k.down) << when << ", " << turn.name;
                showsRegistryValue (k, when + ", " + turn.name);
            }
        }
    }

    presetFile.deleteFile();
}

TEST_F (Encoder, QuantizedWheelAddsUpSmallStepsUntilThePositionMoves)
{
    setQuantized (true);
    auto& knob = panel.loBoostKnob;
    // Counts the wheel notches needed until the registry value changes. The limit of 40 keeps the
    // loop finite, and -1 reports that nothing moved.
    const auto notchesToMove = [&] (float delta)
    {
        const auto start = registry.getParamValue (loBoost);

        for (int notch = 1; notch <= 40; ++notch)
        {
            ui.wheel (knob, qvtest::UiDriver::centreOf (knob), delta);

            if (registry.getParamValue (loBoost) != start)
                return notch;
        }

        return -1;
    };

    registry.setParamValue (nullptr, loBoost, 5.0f);
    const auto fromRest = notchesToMove (-0.1f);
    // More than one notch is required; if the first notch already moved the knob, the test would
    // say nothing about adding up.
    ASSERT_GT (fromRest, 1);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 4.4f);

    // Right after a move the next notch starts from zero again.
    EXPECT_EQ (notchesToMove (-0.1f), fromRest);

    // Turning on against the end stop stores nothing up: turning back reacts as from rest.
    registry.setParamValue (nullptr, loBoost, 10.0f);
    // The count for a fresh start at the top, taken as the reference for the comparison at the
    // end.
    const auto downFromTheTop = notchesToMove (-0.1f);

    registry.setParamValue (nullptr, loBoost, 10.0f);

    // 30 notches against the stop. If they were stored, the way back would need more notches than
    // the reference.
    for (int notch = 0; notch < 30; ++notch)
        ui.wheel (knob, qvtest::UiDriver::centreOf (knob), 0.1f);

    EXPECT_EQ (notchesToMove (-0.1f), downFromTheTop);
}

TEST_F (Encoder, ClosingTheWindowUnderAHeldKnobEndsItsGestureAndAudition)
{
    harness.setValue (auditingOption, true);
    qvtest::RegistryRecorder recorder (registry, { hiBoost }, { filterAudition });

    ui.press (panel.hiBoostKnob, qvtest::UiDriver::centreOf (panel.hiBoostKnob));
    // Waits for the second entry, the start of the audition, so that closing finds both the
    // gesture and the audition active.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return recorder.log.size() >= 2; }));
    // The knob goes away with the window, so from here on the test uses just the registry and the
    // recorder.
    harness.closeWindow();

    // The audition is ended before the gesture, and both happen although no mouse release is ever
    // sent.
    EXPECT_EQ (recorder.log, (Log { "begin 5", "na 48 5", "na 48 0", "end 5" }));
    EXPECT_EQ (registry.getGestureCount (hiBoost), 0);
}

TEST_F (Encoder, RegistryChangesMoveTheKnobWithoutEcho)
{
    qvtest::RegistryRecorder recorder (registry, { gain });

    registry.setParamValue (nullptr, gain, -3.5f);

    EXPECT_DOUBLE_EQ (panel.gainKnob.getValue(), -3.5);
    EXPECT_EQ (panel.gainKnob.valueLabel.getText(), "-3.5");
    // The host's own write is the single entry, so the knob followed it without writing back.
    EXPECT_EQ (recorder.log, (Log { "set 9 -3.5" }));
}
