/*
 * Checks the THD and MAKEUP knobs of the front panel: the values and gestures that mouse and
 * keyboard input write, and what the knobs display. User input is packed into Action functions
 * that take the driver and a knob, so one table can run drags, clicks, wheel turns and typing
 * through the same steps. Most checks compare a RegistryRecorder's log, where "begin", "set" and
 * "end" must come in the expected order for the expected parameter. Start values are therefore
 * written before the recorder is made. The closing-window test builds its own harness for each
 * knob, because it destroys the window halfway through a drag.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

struct SaturationKnobs : ::testing::Test
{
    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    MainView& panel = harness.frontPanel();
    qvtest::UiDriver ui { harness.editor() };
};

using Action = std::function<void (qvtest::UiDriver&, HRN_ThdSlider&)>;

// Screen y grows downwards, so the distance is subtracted; a negative distance drags down.
Action dragUp (float distance, juce::ModifierKeys keys = {})
{
    return [distance, keys] (qvtest::UiDriver& ui, HRN_ThdSlider& knob)
    {
        const auto centre = qvtest::UiDriver::centreOf (knob);
        ui.press (knob, centre, keys);
        ui.drag (knob, centre.translated (0.0f, -distance), keys);
        ui.release (knob, centre.translated (0.0f, -distance), keys);
    };
}

// The double-click opens the knob's text editor, and the text then goes in with the return key.
Action typeValue (juce::String text)
{
    return [text] (qvtest::UiDriver& ui, HRN_ThdSlider& knob)
    {
        ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
        ui.typeAndReturn (text);
        qvtest::deliverPostedMessages();    // typed values reach the registry asynchronously
    };
}
} // namespace

TEST_F (SaturationKnobs, DragWheelResetAndTypingWriteTheirValues)
{
    const auto wheel = [] (float delta) -> Action
    {
        return [delta] (qvtest::UiDriver& ui, HRN_ThdSlider& knob)
        {
            ui.move (knob, qvtest::UiDriver::centreOf (knob));    // no key held
            ui.wheel (knob, qvtest::UiDriver::centreOf (knob), delta);
        };
    };
    const auto click = [] (juce::ModifierKeys keys) -> Action
    {
        return [keys] (qvtest::UiDriver& ui, HRN_ThdSlider& knob) { ui.click (knob, qvtest::UiDriver::centreOf (knob), keys); };
    };

    // The knob is held by reference, so a row acts on the fixture's own panel. The expected log is
    // the complete one: an extra write or gesture fails the row.
    struct Row { const char* name; HRN_ThdSlider& knob; float start; Action action; Log expected; };
    // THD runs to 100, so 125 of 250 pixels give 50, and 90 plus 40 is held at 100. MAKEUP spans
    // 20, from -10 to 10: a quarter of the way down from 0 is -5, and a typed 25 is held at 10. A
    // typed word without a number writes no value, only the double-click's two empty gestures.
    const Row rows[] = {
        // 250 pixels cover the range.
        { "THD drag up half", panel.thdFader, 0.0f, dragUp (125.0f), { "begin 17", "set 17 50", "end 17" } },
        { "THD drag past the top", panel.thdFader, 90.0f, dragUp (100.0f), { "begin 17", "set 17 100", "end 17" } },
        { "THD command-click goes to 0 at once", panel.thdFader, 60.0f, click (command), { "begin 17", "set 17 0", "end 17" } },
        { "THD command-drag stays at 0", panel.thdFader, 60.0f, dragUp (100.0f, command), { "begin 17", "set 17 0", "end 17" } },
        { "THD wheel notch up", panel.thdFader, 0.0f, wheel (0.25f), { "begin 17", "set 17 3.8", "end 17" } },
        // The double-click's two presses are empty gestures; typed values follow without one.
        { "THD typed percent", panel.thdFader, 0.0f, typeValue ("50%"), { "begin 17", "end 17", "begin 17", "end 17", "set 17 50" } },
        { "THD typed word", panel.thdFader, 20.0f, typeValue ("warm"), { "begin 17", "end 17", "begin 17", "end 17" } },
        { "MAKEUP drag down a quarter", panel.makeupFader, 0.0f, dragUp (-62.5f), { "begin 18", "set 18 -5", "end 18" } },
        { "MAKEUP command-click goes to 0 dB", panel.makeupFader, -6.0f, click (command), { "begin 18", "set 18 0", "end 18" } },
        { "MAKEUP wheel notch down", panel.makeupFader, 0.0f, wheel (-0.25f), { "begin 18", "set 18 -0.7", "end 18" } },
        { "MAKEUP typed decibels", panel.makeupFader, 0.0f, typeValue ("3 dB"), { "begin 18", "end 18", "begin 18", "end 18", "set 18 3" } },
        { "MAKEUP typed beyond the range", panel.makeupFader, 0.0f, typeValue ("25"), { "begin 18", "end 18", "begin 18", "end 18", "set 18 10" } },
    };

    for (auto& row : rows)
    {
        registry.setParamValue (nullptr, row.knob.paramId, row.start);
        // Watches both parameters, so a knob that wrote to its neighbour would be noticed.
        qvtest::RegistryRecorder recorder (registry, { thd, makeup });

        row.action (ui, row.knob);

        EXPECT_EQ (recorder.log, row.expected) << row.name;
        // Zero means that each gesture begun has also ended, even after clicks and typed values.
        EXPECT_EQ (registry.getGestureCount (row.knob.paramId), 0) << row.name;
        // The label shows one decimal place, so a value of 50 reads "50.0".
        EXPECT_EQ (row.knob.valueLabel.getText(), juce::String (registry.getParamValue (row.knob.paramId), 1)) << row.name;
        // Closes an editor the row may have left open, discarding its text, so that the next row
        // starts without one.
        row.knob.valueLabel.hideEditor (true);
    }
}

TEST (SaturationKnobsInTheWindow, ClosingTheWindowMidDragEndsTheGestureWhileTheKnobIsStillWhole)
{
    /** Notes, as each gesture ends, whether the knob's value label is still in the front panel. */
    struct EndWatch : juce::QvParamsManager::AutomatableParamListener
    {
        void paramGestureChanged (int id, bool starting) override
        {
            // Only the end matters. The index is -1 once the label is no longer a child of the
            // panel, so false would mean the knob was already being taken apart.
            if (! starting)
                ends.push_back ({ id, panel->getIndexOfChildComponent (label) >= 0 });
        }

        // Borrowed from the window, not owned; both are set before the watch is registered.
        MainView* panel = nullptr;
        juce::Component* label = nullptr;
        std::vector<std::pair<int, bool>> ends;
    };

    // Each knob gets a fresh window, since the one before has been closed.
    for (auto id : { thd, makeup })
    {
        qvtest::EditorHarness window;
        auto& front = window.frontPanel();
        auto& knob = id == thd ? front.thdFader : front.makeupFader;
        qvtest::UiDriver driver (window.editor());

        EndWatch watch;
        watch.panel = &front;
        watch.label = &knob.valueLabel;
        window.registry().addParamListener (&watch, id, juce::QvParamsManager::registerSilently);

        const auto centre = qvtest::UiDriver::centreOf (knob);
        driver.press (knob, centre);
        driver.drag (knob, centre.translated (0.0f, -40.0f));
        // The drag must really hold a gesture open, or closing the window would prove nothing. No
        // release follows: the closing alone has to end it.
        ASSERT_EQ (window.registry().getGestureCount (id), 1);

        window.closeWindow();

        // Exactly one end, for this parameter, with the label still in the panel.
        EXPECT_EQ (watch.ends, (std::vector<std::pair<int, bool>> { { id, true } })) << id;
        EXPECT_EQ (window.registry().getGestureCount (id), 0) << id;
        // The watch is destroyed before the window that holds the registry, so it has to be
        // unregistered here.
        window.registry().removeParamListener (&watch, id);
    }
}

TEST_F (SaturationKnobs, ShiftDragsMoreSlowly)
{
    registry.setParamValue (nullptr, thd, 0.0f);
    dragUp (125.0f, shift) (ui, panel.thdFader);

    // Without shift the same 125 pixels give 50; anything above 0 and below 40 shows that the drag
    // moved, but more slowly.
    EXPECT_GT (registry.getParamValue (thd), 0.0f);
    EXPECT_LT (registry.getParamValue (thd), 40.0f);
}

TEST_F (SaturationKnobs, HoverShowsTheValueWithoutHintOrBand)
{
    qvtest::RegistryRecorder recorder (registry, {}, { automatableParamId, mouseOverParam, mouseOverFilter });
    // Starts with the pointer away from both knobs, and the take below drops whatever that move
    // wrote.
    ui.move (harness.editor(), { 5.0f, 200.0f });
    recorder.take();

    ui.move (panel.thdFader, qvtest::UiDriver::centreOf (panel.thdFader));
    // All the logged writes here and below carry the id 12, so the other two watched parameters
    // stay untouched.
    EXPECT_EQ (recorder.take(), (Log { "na 12 65536" }));
    EXPECT_TRUE (panel.thdFader.valueLabel.isVisible());
    EXPECT_FALSE (panel.makeupFader.valueLabel.isVisible());

    ui.move (panel.makeupFader, qvtest::UiDriver::centreOf (panel.makeupFader));
    // Going from knob to knob writes twice, and the order counts: the value that belongs to MAKEUP
    // has to come last.
    EXPECT_EQ (recorder.take(), (Log { "na 12 524288", "na 12 131072" }));
    EXPECT_FALSE (panel.thdFader.valueLabel.isVisible());
    EXPECT_TRUE (panel.makeupFader.valueLabel.isVisible());
}

TEST_F (SaturationKnobs, TheEditorOpensOnDoubleClickAndItsLabelGoesWhenThePointerIsElsewhere)
{
    auto& knob = panel.makeupFader;
    ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
    ASSERT_TRUE (knob.valueLabel.isBeingEdited());

    // The typed text is discarded, and the label has to disappear together with its editor.
    knob.valueLabel.hideEditor (true);
    EXPECT_FALSE (knob.valueLabel.isVisible());
}

TEST_F (SaturationKnobs, CaptionFollowsTheName)
{
    auto& knob = panel.thdFader;
    EXPECT_EQ (knob.caption.getText(), "THD");
    EXPECT_EQ (knob.caption.getParentComponent(), &knob);
    EXPECT_EQ (panel.makeupFader.caption.getText(), "MAKEUP");

    // An empty name takes the caption out of the knob altogether; a name puts it back.
    knob.setName ({});
    EXPECT_EQ (knob.caption.getParentComponent(), nullptr);

    knob.setName ("THD");
    EXPECT_EQ (knob.caption.getParentComponent(), &knob);
}

TEST_F (SaturationKnobs, PointerTurnsFromSevenToFiveOClock)
{
    auto& knob = panel.thdFader;
    const auto centre = knob.getLocalBounds().toFloat().getCentre();
    // 0.28 × 1.3 is about 0.36 of the shorter side, so on a knob 100 pixels wide the probe sits
    // some 36 pixels from the centre.
    const auto reach = 0.28f * (float) juce::jmin (knob.getWidth(), knob.getHeight()) * 1.3f;   // past the round body, on the tip

    const auto alphaAt = [&] (float angle)
    {
        const auto shot = knob.createComponentSnapshot (knob.getLocalBounds(), false);
        // Angles run clockwise from twelve o'clock, hence sine for x and a negated cosine for y,
        // which grows downwards.
        const auto at = centre + juce::Point<float> (reach * std::sin (angle), -reach * std::cos (angle));
        // The knob is painted alone, without the panel behind it, so alpha tells whether the
        // pointer covers this spot.
        return shot.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y)).getAlpha();
    };

    // 1.2π is 216°, near seven o'clock. 2.8π is a full turn plus 144°, near five o'clock, so the
    // pointer sweeps 288° clockwise over the top.
    const auto start = 1.2f * juce::MathConstants<float>::pi;
    const auto end = 2.8f * juce::MathConstants<float>::pi;

    registry.setParamValue (nullptr, thd, 0.0f);
    EXPECT_EQ (alphaAt (start), 255);
    EXPECT_LT (alphaAt (end), 128);

    registry.setParamValue (nullptr, thd, 100.0f);
    EXPECT_EQ (alphaAt (end), 255);
    EXPECT_LT (alphaAt (start), 128);
}
