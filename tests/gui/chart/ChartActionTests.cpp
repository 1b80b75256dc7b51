/*
 * Replays a user's mouse and keyboard on the chart and compares, entry by entry, what reaches the
 * parameter registry. The player turns a band and a wanted point into mouse events, the chart
 * answers with gestures, parameter writes and drag messages, and a recorder turns these into lines
 * of text in the order they happen. Because whole logs are compared, a changed order or one extra
 * write fails a row. Later tests cover the delay before an audition, stray or malformed input, the
 * look of bypassed bands and a window closed during a drag.
 */
#include <gtest/gtest.h>

#include "ChartWindow.h"
#include "EditorHarness.h"
#include "FakeClock.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "TimerMark.h"
#include "UiDriver.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
/** Plays a user's mouse and keys on the chart of a ChartWindow, aiming at the
    bands' discs and value-box lines. */
struct ChartPlayer
{
    qvtest::ChartWindow& chart;
    qvtest::UiDriver ui;

    explicit ChartPlayer (qvtest::ChartWindow& c) : chart (c), ui (c.panel()) {}

    /** Where the mouse must be for the panel to find the disc of band exactly. */
    juce::Point<float> aimAt (int band)
    {
        auto& handle = chart.handle (band);
        return handle.bounds.getCentre() - handle.hitOffset;
    }

    /** Presses on the disc, drags its centre through the given chart points, releases. */
    void dragDisc (int band, std::vector<juce::Point<float>> centres)
    {
        // The offset is read once, before the press, and taken off every point, so the centre of
        // the disc lands where the row asks. At least one point is needed, because the release
        // takes the last one.
        auto& handle = chart.handle (band);
        const auto offset = handle.hitOffset;
        auto& panel = chart.panel();

        ui.press (panel, aimAt (band));

        for (auto centre : centres)
            ui.drag (panel, centre - offset);

        ui.release (panel, centres.back() - offset);
    }

    void doubleClickDisc (int band)             { ui.doubleClick (chart.panel(), aimAt (band)); }
    void wheelOnDisc (int band, float deltaY)   { ui.wheel (chart.panel(), aimAt (band), deltaY); }

    /** Double-clicks the middle of a line of the band's value box and types text. */
    void typeIntoLine (int band, int line, const juce::String& text)
    {
        ui.move (chart.panel(), aimAt (band));   // the box shows while its band is pointed at

        // Line bounds are relative to the value box, so the position of the box is added to aim in
        // the panel's coordinates. The double click goes to the panel and also presses the disc,
        // which is why the expected logs for typed text start with two clicks.
        auto& box = *chart.handle (band).valueBox;
        const auto middle = box.lines[line]->getBounds().translated (box.getX(), box.getY()).getCentre().toFloat();
        ui.doubleClick (chart.panel(), middle);
        ui.typeAndReturn (text);
        qvtest::deliverPostedMessages();    // the editor hands its text over asynchronously
    }
};

using Action = std::function<void (ChartPlayer&)>;

// Start lists just the parameters the row depends on. All others keep what earlier rows left in
// them.
struct ActionRow
{
    const char* name;
    std::vector<std::pair<int, float>> start;   ///< parameter values before the action
    Action action;
    Log expected;
};

/** What one click on a disc writes: the drag that opens and closes on the spot,
    with the parameter writes that each of its two drag messages causes. The
    band's part node hears a drag message before the recorder does, so the
    writes come first in the log. */
Log click (std::vector<int> gestures, std::string message, Log writes = {})
{
    // For click ({ hpfFrequency }, "na 49 100") this yields "begin 10", "na 49 100" twice, "end
    // 10" and "na 48 0". The two rounds are the press and the release, which each send a message
    // even though the mouse never moved. Gestures end in the order they began.
    Log log;

    for (auto id : gestures)
        log.push_back ("begin " + std::to_string (id));

    for (int i = 0; i < 2; ++i)
    {
        log.insert (log.end(), writes.begin(), writes.end());
        log.push_back (message);
    }

    for (auto id : gestures)
        log.push_back ("end " + std::to_string (id));

    log.push_back ("na 48 0");
    return log;
}

// Lets a row chain logs, as in two clicks followed by what the double click or the typing adds.
Log operator+ (Log a, const Log& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Entries read "set id value" for these parameters and "na id value" for the values below, with
// "begin" and "end" for gestures. In the expectations 1 to 3 are LO BOOST, LO CUT and LO Hz, 4 to
// 6 the HI BOOST curve, knob and frequency, 7 and 8 the HI CUT knob and frequency, 10, 11 and 13
// the HPF frequency, engage and slope, and 14 the LPF frequency. A parameter missing from this
// list could change unnoticed.
const std::vector<int> recordedParams { loBoost, loCut, loHz, hiBoostCurve, hiBoost, hiBoostKHz, hiCut, hiCutKHz,
                                        hpfFrequency, hpfEngage, hpfSlope, lpfFrequency, lpfEngage, lpfSlope };
// 48 is the audition; 49 to 54 are the drag messages of HPF, LPF, LO CUT, LO BOOST, HI CUT and HI
// BOOST.
const std::vector<int> recordedValues { filterAudition, handleXDragHpf, handleXDragLpf, handleXYDragLoCut,
                                        handleXYDragLoBoost, handleXYDragHiCut, handleXYQDragHiBoost };

// The registry reference and the player both refer to the chart, so the chart has to be declared
// before them.
struct ChartActions : ::testing::Test
{
    qvtest::ChartWindow chart;
    HRNqParamsManager& registry = chart.registry();
    ChartPlayer player { chart };

    void playRows (const std::vector<ActionRow>& rows)
    {
        for (auto& row : rows)
        {
            for (auto [id, value] : row.start)
                registry.setParamValue (nullptr, id, value);

            // Made after the start values are written, so the log holds only what the action
            // causes.
            qvtest::RegistryRecorder recorder (registry, recordedParams, recordedValues);
            row.action (player);

            EXPECT_EQ (recorder.log, row.expected) << row.name;

            // Every gesture that was opened must be closed again, for all parameters and not just
            // the recorded ones. One left open would carry over into the following rows.
            for (int id = 0; id < numParams; ++id)
                EXPECT_EQ (registry.getGestureCount (id), 0) << row.name << ", parameter " << id;

            // A line still being edited makes the panel ignore presses, so any open editor is
            // closed, its text discarded, before the next row plays.
            for (auto band : { 1, 2, 4, 8, 16, 32 })
                for (auto* line : chart.handle (band).valueBox->lines)
                    line->hideEditor (true);
        }
    }
};
} // namespace

//==============================================================================
TEST_F (ChartActions, DigitalFilterBands)
{
    const std::vector<std::pair<int, float>> hpfAt100 { { hpfEngage, 1.0f }, { hpfSlope, 0.0f }, { hpfFrequency, 100.0f } };
    // No "set" is expected in an HPF click: writing the frequency it already has leaves no entry,
    // unlike in the passive bands, whose unchanged values are logged again.
    const auto hpfClick = click ({ hpfFrequency }, "na 49 100");

    // A drag sends one message for the press, one for each move and one for the release, so two
    // moves give four. The release rounds: 123.456 becomes 123.5, written before the gesture ends.
    // Past the left end the value stops at 20, and the release then repeats the message without a
    // write. Typing a slope also engages the band, hence "set 13 1" and then "set 11 1". Sixty
    // nines are about 1e60, beyond the 3.4e38 of a float; infinity times zero is not a number, so
    // nothing may be written.
    playRows ({
        { "HPF dragged right, released between two legal values", hpfAt100,
          [this] (ChartPlayer& p) { p.dragDisc (hpfHandle, { { chart.xOf (150), 200 }, { chart.xOf (123.456), 260 } }); },
          { "begin 10", "na 49 100", "set 10 150", "na 49 150", "set 10 123.456", "na 49 123.456",
            "set 10 123.5", "na 49 123.5", "end 10", "na 48 0" } },
        { "HPF dragged past the left end", hpfAt100,
          [] (ChartPlayer& p) { p.dragDisc (hpfHandle, { { 0, 200 } }); },
          { "begin 10", "na 49 100", "set 10 20", "na 49 20", "na 49 20", "end 10", "na 48 0" } },
        { "HPF dragged up and down only", hpfAt100,
          [] (ChartPlayer& p) { p.dragDisc (hpfHandle, { { 300, 20 }, { 300, 390 } }); },
          { "begin 10", "na 49 100", "na 49 100", "na 49 100", "na 49 100", "end 10", "na 48 0" } },
        { "HPF double click on the disc", hpfAt100,
          [] (ChartPlayer& p) { p.doubleClickDisc (hpfHandle); },
          hpfClick + hpfClick + Log { "begin 11", "set 11 0", "end 11" } },
        { "HPF wheel", hpfAt100, [] (ChartPlayer& p) { p.wheelOnDisc (hpfHandle, 0.25f); }, {} },
        { "HPF frequency typed", hpfAt100,
          [] (ChartPlayer& p) { p.typeIntoLine (hpfHandle, 0, "150"); },
          hpfClick + hpfClick + Log { "set 10 150" } },
        { "HPF slope typed off", hpfAt100,
          [] (ChartPlayer& p) { p.typeIntoLine (hpfHandle, 1, "OFF "); },
          hpfClick + hpfClick + Log { "set 11 0" } },
        { "HPF slope typed 24", hpfAt100,
          [] (ChartPlayer& p) { p.typeIntoLine (hpfHandle, 1, "24"); },
          hpfClick + hpfClick + Log { "set 13 1", "set 11 1" } },
        { "HPF typed product beyond single precision", hpfAt100,
          [] (ChartPlayer& p) { p.typeIntoLine (hpfHandle, 0, juce::String::repeatedString ("9", 60) + "*0"); },
          hpfClick + hpfClick },
        { "LPF dragged past the right end", { { lpfEngage, 1.0f }, { lpfFrequency, 1000.0f } },
          [] (ChartPlayer& p) { p.dragDisc (lpfHandle, { { 1200, 200 } }); },
          { "begin 14", "na 50 1000", "set 14 20000", "na 50 20000", "na 50 20000", "end 14", "na 48 0" } },
    });
}

TEST_F (ChartActions, PassiveBands)
{
    // Frequencies of the passive bands are switch positions, not hertz: for LO, 0 to 3 stand for
    // 20, 30, 60 and 100 Hz. The drag messages carry hertz, so position 1 appears in them as 30.
    const std::vector<std::pair<int, float>> loBands { { loBoost, 5.0f }, { loCut, 5.0f }, { loHz, 1.0f } };
    const std::vector<std::pair<int, float>> hiBoostAt8k { { hiBoost, 5.0f }, { hiBoostCurve, 0.0f }, { hiBoostKHz, 4.0f } };
    const std::vector<std::pair<int, float>> hiCutAt10k { { hiCut, 5.1f }, { hiCutKHz, 1.0f } };

    const auto loBoostClick = click ({ loHz, loBoost }, "na 52 [30, 5]", { "set 3 1", "set 1 5" });
    const auto loCutClick = click ({ loHz, loCut }, "na 51 [30, 5]", { "set 3 1", "set 2 5" });
    // The gestures open as frequency, knob, curve, while the writes come as knob, curve,
    // frequency. Both orders are part of what is compared.
    const auto hiBoostClick = click ({ hiBoostKHz, hiBoost, hiBoostCurve }, "na 54 [8000, 5, 0]",
                                     { "set 5 5", "set 4 0", "set 6 4" });
    const auto hiCutClick = click ({ hiCutKHz, hiCut }, "na 53 [10000, 5.1]", { "set 7 5.1", "set 8 1" });

    // Decibels on the chart are not knob values: +10 dB for LO BOOST works out at 7.00392, and the
    // release rounds it to 7. Frequencies snap to the nearest position: 4300 Hz gives position 1,
    // and the message sent on release then says 4000. Typed text follows similar rules: "62" picks
    // 60 Hz, "12,5" reads the comma as a decimal point and stops at 10, and "12" for HI BOOST
    // means 12 kHz. Text that is not understood, such as "20k" or "loud", leaves just the entries
    // of the two clicks.
    playRows ({
        { "LO BOOST dragged to 60 Hz and +10 dB", loBands,
          [this] (ChartPlayer& p) { p.dragDisc (loBoostHandle, { { chart.xOf (60), chart.yOf (10) } }); },
          { "begin 3", "begin 1", "set 3 1", "set 1 5", "na 52 [30, 5]",
            "set 3 2", "set 1 7.00392", "na 52 [60, 7.00392]",
            "set 3 2", "set 1 7", "na 52 [60, 7]", "end 3", "end 1", "na 48 0" } },
        { "LO CUT dragged to 100 Hz and -10 dB", loBands,
          [this] (ChartPlayer& p) { p.dragDisc (loCutHandle, { { chart.xOf (100), chart.yOf (-10) } }); },
          { "begin 3", "begin 2", "set 3 1", "set 2 5", "na 51 [30, 5]",
            "set 3 3", "set 2 6.87964", "na 51 [100, 6.87964]",
            "set 3 3", "set 2 6.9", "na 51 [100, 6.9]", "end 3", "end 2", "na 48 0" } },
        { "LO CUT dragged above 0 dB", loBands,
          [this] (ChartPlayer& p) { p.dragDisc (loCutHandle, { { chart.xOf (30), chart.yOf (6) } }); },
          { "begin 3", "begin 2", "set 3 1", "set 2 5", "na 51 [30, 5]",
            "set 3 1", "set 2 0.0153589", "na 51 [30, 0.0153589]",
            "set 3 1", "set 2 0", "na 51 [30, 0]", "end 3", "end 2", "na 48 0" } },
        { "HI BOOST dragged to 4300 Hz and +5 dB", hiBoostAt8k,
          [this] (ChartPlayer& p) { p.dragDisc (hiBoostHandle, { { chart.xOf (4300), chart.yOf (5) } }); },
          { "begin 6", "begin 5", "begin 4", "set 5 5", "set 4 0", "set 6 4", "na 54 [8000, 5, 0]",
            "set 5 4.87515", "set 4 0", "set 6 1", "na 54 [4300, 4.87515, 0]",
            "set 5 4.9", "set 4 0", "set 6 1", "na 54 [4000, 4.9, 0]", "end 6", "end 5", "end 4", "na 48 0" } },
        { "HI CUT dragged to 20 kHz and -0.05 dB", hiCutAt10k,
          [this] (ChartPlayer& p) { p.dragDisc (hiCutHandle, { { chart.xOf (20000), chart.yOf (-0.05) } }); },
          { "begin 8", "begin 7", "set 7 5.1", "set 8 1", "na 53 [10000, 5.1]",
            "set 7 0.319", "set 8 2", "na 53 [20000, 0.319]",
            "set 7 0.3", "set 8 2", "na 53 [20000, 0.3]", "end 8", "end 7", "na 48 0" } },
        { "LO BOOST double click on the disc", loBands,
          [] (ChartPlayer& p) { p.doubleClickDisc (loBoostHandle); }, loBoostClick + loBoostClick },
        { "LO BOOST wheel", loBands, [] (ChartPlayer& p) { p.wheelOnDisc (loBoostHandle, 0.25f); }, {} },
        { "HI BOOST wheel up", hiBoostAt8k, [] (ChartPlayer& p) { p.wheelOnDisc (hiBoostHandle, 0.25f); },
          { "begin 4", "set 4 0.4", "end 4" } },
        { "HI BOOST wheel down at 0", hiBoostAt8k, [] (ChartPlayer& p) { p.wheelOnDisc (hiBoostHandle, -0.25f); }, {} },
        { "LO BOOST knob typed 12,5", loBands,
          [] (ChartPlayer& p) { p.typeIntoLine (loBoostHandle, 1, "12,5"); },
          loBoostClick + loBoostClick + Log { "set 1 10" } },
        { "LO CUT frequency typed 62", loBands,
          [] (ChartPlayer& p) { p.typeIntoLine (loCutHandle, 0, "62"); },
          loCutClick + loCutClick + Log { "set 3 2" } },
        { "HI BOOST frequency typed 4300", hiBoostAt8k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiBoostHandle, 0, "4300"); },
          hiBoostClick + hiBoostClick + Log { "set 6 1" } },
        { "HI BOOST frequency typed 12 (kHz)", hiBoostAt8k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiBoostHandle, 0, "12"); },
          hiBoostClick + hiBoostClick + Log { "set 6 6" } },
        { "HI BOOST bandwidth typed 3", hiBoostAt8k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiBoostHandle, 2, "3 bw"); },
          hiBoostClick + hiBoostClick + Log { "set 4 3" } },
        { "HI CUT frequency typed in kHz", hiCutAt10k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiCutHandle, 0, "20 kHz"); },
          hiCutClick + hiCutClick + Log { "set 8 2" } },
        { "HI CUT frequency typed with a unit it does not take", hiCutAt10k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiCutHandle, 0, "20k"); }, hiCutClick + hiCutClick },
        { "HI CUT knob typed text", hiCutAt10k,
          [] (ChartPlayer& p) { p.typeIntoLine (hiCutHandle, 1, "loud"); }, hiCutClick + hiCutClick },
    });
}

TEST_F (ChartActions, WheelOnTheHiBoostDiscStepsItsCurveBothWaysAtAnyQuantising)
{
    // This is 0.1953125, less than the 0.25 used for the wheel in the other tests.
    const auto notch = 50.0f / 256.0f;   // one notch of a mouse wheel, as X11 reports it

    struct Row { const char* name; bool quantized; float start, delta; Log expected; };
    // One notch moves a free curve by 0.3, from 2 to 2.3 or 1.7. With quantising on, the same
    // notch has to reach the next position, 2.6 or 1.4; rounding 2.3 back to 2 would leave the
    // wheel stuck. At either end the value cannot change, so not even a gesture is opened.
    const Row rows[] = {
        { "free, up", false, 2.0f, notch, { "begin 4", "set 4 2.3", "end 4" } },
        { "free, down", false, 2.0f, -notch, { "begin 4", "set 4 1.7", "end 4" } },
        { "free, down at the end", false, 0.0f, -notch, {} },
        { "quantised, up to the next position", true, 2.0f, notch, { "begin 4", "set 4 2.6", "end 4" } },
        { "quantised, down to the next position", true, 2.0f, -notch, { "begin 4", "set 4 1.4", "end 4" } },
        { "quantised, a long turn down", true, 5.0f, -8.0f * notch, { "begin 4", "set 4 2.6", "end 4" } },
        { "quantised, up at the end", true, 10.0f, notch, {} },
        { "quantised, down at the end", true, 0.0f, -notch, {} },
    };

    for (auto& row : rows)
    {
        // Quantising is set before the start value and the recorder, so neither write shows up in
        // the log.
        registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, row.quantized);
        registry.setParamValue (nullptr, hiBoostCurve, row.start);
        qvtest::RegistryRecorder recorder (registry, { hiBoostCurve, hiBoost, hiBoostKHz });

        player.wheelOnDisc (hiBoostHandle, row.delta);

        EXPECT_EQ (recorder.log, row.expected) << row.name;
    }
}

TEST_F (ChartActions, HeldDiscAuditionsItsBandAfter200MsWhileAuditingIsOn)
{
    registry.setParamValue (nullptr, hiBoost, 5.0f);
    const auto at = player.aimAt (hiBoostHandle);
    auto& panel = chart.panel();
    // Records the audition alone; gestures and drag messages of the presses stay out of the log.
    qvtest::RegistryRecorder recorder (registry, {}, { filterAudition });

    // Released before the loop could deliver any timer: the band is never auditioned.
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    // Press and release follow each other without the message loop running. Waiting 250 ms then
    // outlasts the 200 ms delay and shows that the release cancelled it; the one entry is the
    // reset that each release writes.
    player.ui.press (panel, at);
    player.ui.release (panel, at);
    ASSERT_TRUE (qvtest::letTimersRun (250));
    EXPECT_EQ (recorder.take(), (Log { "na 48 0" }));

    // Held: nothing while a shorter delay started before the press runs out, then the band.
    Log heardEarly { "not yet" };
    // The mark starts before the press and runs 150 ms, so it fires ahead of the 200 ms delay even
    // on a slow machine, where a fixed wait could overshoot. It copies the log at that moment, and
    // the copy must be empty.
    qvtest::TimerMark early (150, [&] { heardEarly = recorder.log; });
    player.ui.press (panel, at);
    ASSERT_TRUE (early.waitUntilFired());
    EXPECT_EQ (heardEarly, Log{});
    // Waits for the entry instead of a fixed time: the test proves that the audition comes after
    // the shorter delay, not exactly when.
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! recorder.log.empty(); }));
    player.ui.release (panel, at);
    EXPECT_EQ (recorder.take(), (Log { "na 48 5", "na 48 0" }));

    registry.setNonAutomatableParamValue (nullptr, auditingOption, false);
    // Drops whatever switching the option off has logged, so the last expectation covers only the
    // press and the release.
    recorder.take();
    player.ui.press (panel, at);
    ASSERT_TRUE (qvtest::letTimersRun (250));
    player.ui.release (panel, at);
    EXPECT_EQ (recorder.take(), (Log { "na 48 0" }));
}

TEST_F (ChartActions, ADragWhosePressWasIgnoredWritesNothing)
{
    // The panel ignores a press while a value-box line is being typed into. If
    // the typing ends before the button is released, the drag and the release
    // that reach the panel afterwards belong to no drag. The framework's own
    // routing around the line editor's modal state rarely lets them through, so
    // the panel's handlers are called as an event source would call them.
    registry.setParamValue (nullptr, hpfFrequency, 100.0f);
    // The recorder comes after the frequency is set, and the line is the HPF frequency line, whose
    // editor is opened and closed around the press.
    auto& panel = chart.panel();
    auto& line = *chart.handle (hpfHandle).valueBox->lines[0];
    const auto disc = player.aimAt (hpfHandle);

    // Each event names its own position as the point of the press and is marked as not dragged.
    // The movement therefore shows only in the position, 60 pixels to the right in the last two
    // events.
    const auto event = [&panel] (juce::Point<float> at, bool buttonDown)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto keys = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, keys,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now, at, now, 1, false);
    };

    qvtest::RegistryRecorder recorder (registry, recordedParams, recordedValues);
    // The order is the point of the test: the disc is pointed at, the press arrives while the
    // editor is open, the editor closes without keeping its text, and only then do the drag and
    // the release come. Were the drag accepted, the shift to the right would write a new
    // frequency.
    panel.mouseMove (event (disc, false));
    line.showEditor();
    panel.mouseDown (event (disc, true));
    line.hideEditor (true);
    panel.mouseMove (event (disc, true));
    panel.mouseDrag (event (disc.translated (60.0f, 0.0f), true));
    panel.mouseUp (event (disc.translated (60.0f, 0.0f), false));

    EXPECT_EQ (recorder.log, Log{});
    EXPECT_EQ (registry.getParamValue (hpfFrequency), 100.0f);
}

TEST_F (ChartActions, DigitalBandsTakeTheirLookFromEveryEngageChange)
{
    // Undo steps are timed by this clock, so the test decides how far apart two changes are
    // without waiting.
    qvtest::FakeClock undoClock;
    registry.getUndoManager().setClock (undoClock.counter());
    registry.setNonAutomatableParamValue (nullptr, mouseOverEditor, true);
    registry.setParamValue (nullptr, hpfFrequency, 100.0f);
    registry.setParamValue (nullptr, lpfFrequency, 5000.0f);

    /** Opacities of the band's curve and disc once their fades are over. */
    struct Look { float fill, line, ring, picture; };
    const Look engagedIdle { 0.0f, 0.4f, 0.0f, 0.8f }, bypassedIdle { 0.0f, 0.2f, 0.0f, 0.5f },
               bypassedPressed { 0.3f, 0.05f, 0.8f, 0.8f };

    // Writes the parameter directly, with no gesture and no mouse, as a change from outside the
    // chart arrives.
    const auto switchOff = [this] (int engageId) { registry.setParamValue (nullptr, engageId, 0.0f); };

    struct Row
    {
        const char* name;
        int band, engageId;
        std::function<void()> prepare, action;   ///< prepare leaves the band engaged; action switches it off
        Look after;
    };

    // For undo, the band is switched off, the clock moves on by 1000 and a gesture switches it on
    // again, so that one undo takes back the switching on alone and leaves the band off. For the
    // recall, snapshot 5 is given a bypassed HPF first; the recall finishes through posted
    // messages, which have to be delivered before anything is checked.
    const Row rows[] = {
        { "HPF from the host", hpfHandle, hpfEngage, [] {}, [&] { switchOff (hpfEngage); }, bypassedIdle },
        { "LPF from the host", lpfHandle, lpfEngage, [] {}, [&] { switchOff (lpfEngage); }, bypassedIdle },
        { "LPF by undo", lpfHandle, lpfEngage, [&]
          {
              switchOff (lpfEngage);
              undoClock.advance (1000);
              registry.beginParamGesture (nullptr, lpfEngage);
              registry.setParamValue (nullptr, lpfEngage, 1.0f);
              registry.endParamGesture (nullptr, lpfEngage);
          },
          [&] { registry.getUndoManager().undo(); }, bypassedIdle },
        { "HPF by the recall of another snapshot", hpfHandle, hpfEngage,
          [&] { registry.getPresetManager().snapshots[5][hpfEngage] = 0.0f; },
          [&]
          {
              registry.setParamValue (nullptr, snapshot, 5.0f);
              qvtest::deliverPostedMessages();
          }, bypassedIdle },
        { "HPF typed off in its slope line (the double-click pressed the disc)", hpfHandle, hpfEngage, [] {}, [&]
          {
              player.ui.move (chart.panel(), player.aimAt (hpfHandle));
              auto& box = *chart.handle (hpfHandle).valueBox;
              const auto line = box.lines[1]->getBounds().translated (box.getX(), box.getY()).getCentre().toFloat();
              player.ui.doubleClick (chart.panel(), line);
              chart.advanceFades (300);   // the fades the mouse started are over before the typing ends

              player.ui.typeAndReturn ("off");
              qvtest::deliverPostedMessages();
          }, bypassedPressed },
    };

    const auto expectLook = [&] (const Row& row, const Look& look, const char* when)
    {
        // The curve's opacities belong to the part node and those of the disc to the handle. Both
        // are read, as either could miss the change on its own.
        auto& node = *chart.panel().getChannel()->partNodes.at (row.band);
        auto& handle = chart.handle (row.band);

        EXPECT_FLOAT_EQ (node.fill.value, look.fill) << row.name << when;
        EXPECT_FLOAT_EQ (node.line.value, look.line) << row.name << when;
        EXPECT_FLOAT_EQ (handle.ring.value, look.ring) << row.name << when;
        EXPECT_FLOAT_EQ (handle.pictureFade.value, look.picture) << row.name << when;
    };

    for (auto& row : rows)
    {
        row.prepare();
        // Every row starts from an engaged band with its fades finished, so the look afterwards
        // can only come from switching it off.
        registry.setParamValue (nullptr, row.engageId, 1.0f);
        chart.advanceFades (300);
        expectLook (row, engagedIdle, ", before");

        row.action();
        // If the action failed to switch the band off, comparing its look would say nothing, so
        // the test stops here.
        ASSERT_EQ (registry.getParamValue (row.engageId), 0.0f) << row.name;
        chart.advanceFades (300);
        expectLook (row, row.after, ", after");

        // Leaves the snapshot that one of the rows recalls, so that the next row starts from
        // snapshot 0 again.
        registry.setParamValue (nullptr, snapshot, 0.0f);
        qvtest::deliverPostedMessages();
    }
}

TEST_F (ChartActions, DragMessagesAreLimitedToWhatTheirParametersHold)
{
    struct Row { const char* name; int id; juce::var message; Log expected; };

    // The messages are written without any drag, so the receiving side has to do the limiting.
    // Arrays hold frequency, knob and, for HI BOOST, curve: 50000, 11 and -1 become position 9,
    // knob 10 and curve 0. Not-a-number needs a check of its own, since it compares as neither
    // below nor above a limit. A message of the wrong kind or length is dropped whole, so LO BOOST
    // with three elements does not even set its first two.
    const std::vector<Row> rows {
        { "HPF beyond its range", handleXDragHpf, 600.0, { "set 10 250" } },
        { "HPF below its range", handleXDragHpf, 5.0, { "set 10 20" } },
        { "LPF beyond its range", handleXDragLpf, 90000.0, { "set 14 20000" } },
        { "LPF not a number", handleXDragLpf, std::numeric_limits<double>::quiet_NaN(), {} },
        { "LPF as an array", handleXDragLpf, juce::Array<juce::var> { 5000.0 }, {} },
        { "LO BOOST beyond 100 Hz and 10", handleXYDragLoBoost, juce::Array<juce::var> { 150.0, 12.0 },
          { "set 3 3", "set 1 10" } },
        { "LO CUT below 20 Hz and 0", handleXYDragLoCut, juce::Array<juce::var> { 3.0, -4.0 }, { "set 3 0", "set 2 0" } },
        { "HI BOOST beyond every limit", handleXYQDragHiBoost, juce::Array<juce::var> { 50000.0, 11.0, -1.0 },
          { "set 5 10", "set 4 0", "set 6 9" } },
        { "HI CUT below 5 kHz", handleXYDragHiCut, juce::Array<juce::var> { 100.0, 4.0 }, { "set 7 4", "set 8 0" } },
        { "LO BOOST with three elements", handleXYDragLoBoost, juce::Array<juce::var> { 60.0, 5.0, 1.0 }, {} },
        { "HI BOOST with two elements", handleXYQDragHiBoost, juce::Array<juce::var> { 8000.0, 5.0 }, {} },
        { "HI CUT with a text element", handleXYDragHiCut, juce::Array<juce::var> { 10000.0, "loud" }, {} },
    };

    // Starting away from 20000 makes the limited LPF value a real change; an unchanged one would
    // leave no entry.
    registry.setParamValue (nullptr, lpfFrequency, 5000.0f);

    for (auto& row : rows)
    {
        // Only parameters are recorded, so the message itself does not appear in the log.
        qvtest::RegistryRecorder recorder (registry, recordedParams);
        registry.setNonAutomatableParamValue (nullptr, row.id, row.message);
        EXPECT_EQ (recorder.log, row.expected) << row.name;
    }
}

TEST (ChartInTheWindow, ClosingTheWindowMidDragEndsTheDragAndItsAudition)
{
    qvtest::EditorHarness harness;
    auto& registry = harness.registry();
    harness.setValue (analyserOnOff, true);
    harness.setValue (auditingOption, true);
    registry.setParamValue (nullptr, hiBoost, 5.0f);

    auto& panel = harness.editor().chartView.chartPanel;
    qvtest::UiDriver ui (harness.editor());
    const auto disc = panel.getHandle (hiBoostHandle)->bounds.getCentre();

    ui.press (panel, disc);
    ui.drag (panel, disc.translated (-30.0f, -10.0f));
    // The button stays down while the loop runs until the delayed audition begins. The result of
    // the wait is not used, because the next line stops the test if the audition never came.
    qvtest::pumpUntil ([&] { return (int) registry.getNonAutomatableParamValue (filterAudition) != 0; });
    ASSERT_EQ ((int) registry.getNonAutomatableParamValue (filterAudition), (int) auditionHiBoost);

    // Created in the middle of the drag, so the gestures already begun are not in the log and what
    // follows comes from closing the window.
    qvtest::RegistryRecorder recorder (registry, { hiBoostCurve, hiBoost, hiBoostKHz }, { filterAudition });
    harness.closeWindow();

    // Guards the step back by four entries below, which would leave a shorter log. Only the tail
    // is compared, so further writes may come before it, but the gestures have to end before the
    // audition is reset.
    ASSERT_GE (recorder.log.size(), 4u);
    EXPECT_EQ (Log (recorder.log.end() - 4, recorder.log.end()), (Log { "end 6", "end 5", "end 4", "na 48 0" }));

    // The registry outlives the window, so a gesture still open here would have nobody left to end
    // it.
    for (auto id : { hiBoostCurve, hiBoost, hiBoostKHz })
        EXPECT_EQ (registry.getGestureCount (id), 0);

    EXPECT_EQ ((int) registry.getNonAutomatableParamValue (filterAudition), 0);
}
