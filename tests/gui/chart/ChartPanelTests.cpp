/*
 * Moves, presses, drags and wheels the mouse over a chart panel and checks what reaches the
 * parameter registry and where the discs and value boxes end up. The tests set registry values
 * first, since those place the discs, and start a RegistryRecorder afterwards so that the set-up
 * stays out of its log. A log entry for a non-automatable parameter is text: "na", the id and the
 * new value. Input goes through the UiDriver, apart from one test that calls the panel's handlers
 * directly.
 */
#include <gtest/gtest.h>

#include "ChartWindow.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
struct ChartMouse : ::testing::Test
{
    // Declared first because registry and panel are references into it and ui is built on panel:
    // members are initialised in this order and destroyed in reverse.
    qvtest::ChartWindow chart;
    HRNqParamsManager& registry = chart.registry();
    ChartPanel& panel = chart.panel();
    qvtest::UiDriver ui { panel };

    /** The centre of a band's disc. */
    juce::Point<float> disc (int band) { return chart.handle (band).bounds.getCentre(); }
};
} // namespace

//==============================================================================
TEST_F (ChartMouse, PointingPublishesTheNearestBandOnceAndLeavingClearsIt)
{
    // HPF at 100 Hz (x 300) and both LO discs at 20 Hz (x 90) on the 0 dB row.
    registry.setParamValue (nullptr, hpfFrequency, 100.0f);
    // Taken after the set-up, as a disc's place follows its parameters. The two LO discs must
    // coincide, or the steps around them would not test the choice between equals.
    const auto lo = disc (loBoostHandle);
    ASSERT_EQ (lo, disc (loCutHandle));

    struct Step { const char* name; juce::Point<float> at; Log expected; };

    // The rows form one path and can't be reordered: entries come only when the pointed band
    // changes, so an expected log depends on where the row before left the mouse. Band values are
    // bits: 1 HPF, 4 LO BOOST, 8 LO CUT, 128 none. (300, 1) is 199 pixels from the HPF disc at
    // (300, 200) and still counts; (560, 30) is about 311 away and doesn't. The tie follows a LO
    // CUT row, so BOOST wins by rule and not by staying selected.
    const std::vector<Step> steps {
        { "entering near the HPF disc", { 300, 230 }, { "na 11 1", "na 9 1", "na 12 525312" } },
        { "moving near the same disc", { 320, 240 }, {} },
        { "far from every disc", { 560, 30 }, { "na 9 128", "na 12 524288" } },
        { "still far from every disc", { 580, 40 }, {} },
        { "5 pixels above the LO discs", lo.translated (0, -5), { "na 9 4", "na 12 10" } },
        { "5 pixels below the LO discs", lo.translated (0, 5), { "na 9 8", "na 12 12" } },
        { "as near to both LO discs", lo, { "na 9 4", "na 12 10" } },
        { "199 pixels from the HPF disc", { 300, 1 }, { "na 9 1", "na 12 525312" } },
    };

    qvtest::RegistryRecorder recorder (registry, {}, { mouseOverFilter, mouseOverChart, mouseOverParam });

    for (auto& step : steps)
    {
        ui.move (panel, step.at);
        // take() also empties the log, so a row sees only its own entries.
        EXPECT_EQ (recorder.take(), step.expected) << step.name;
    }

    // The cursor position is not among the recorded parameters, so it is read from the registry,
    // before the mouse leaves.
    const auto cursor = registry.getNonAutomatableParamValue (chartCursorXYCoord);
    EXPECT_EQ (qvtest::RegistryRecorder::format (cursor), "[300, 1]");

    ui.move (chart.window(), { 300, -20 });     // out of the window
    EXPECT_EQ (recorder.take(), (Log { "na 11 0", "na 9 128", "na 12 524288" }));
}

TEST_F (ChartMouse, WhileALineIsTypedIntoOnlyTheCursorFollowsTheMouse)
{
    registry.setParamValue (nullptr, hiBoost, 5.0f);
    ui.move (panel, disc (hiBoostHandle));
    auto& line = *chart.handle (hiBoostHandle).valueBox->lines[1];
    line.showEditor();

    qvtest::RegistryRecorder recorder (registry, { hiBoost, hiBoostCurve, hiBoostKHz },
                                       { mouseOverFilter, mouseDragFilter, mouseOverParam, chartCursorXYCoord });
    const auto& editing = *chart.handle (hiBoostHandle).valueBox;
    const juce::MouseWheelDetails notch { 0.0f, 0.25f, false, false, false };
    const auto at = [this] (juce::Point<float> p, juce::ModifierKeys keys)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event names p as its own press position too, so a drag event carries no distance of
        // its own.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, keys,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now, p, now, 1, false);
    };
    const juce::ModifierKeys button (juce::ModifierKeys::leftButtonModifier);

    // Called as an event source calls them: the line editor's modal state would
    // keep most of these from the panel anyway.
    panel.mouseMove (at ({ 100, 100 }, {}));
    panel.mouseDown (at ({ 100, 100 }, button));
    panel.mouseDrag (at ({ 110, 100 }, button));
    panel.mouseUp (at ({ 110, 100 }, {}));
    panel.mouseWheelMove (at (disc (hiBoostHandle), {}), notch);
    panel.mouseExit (at ({ 110, 100 }, {}));

    // Only the move and the drag are logged: the press grabbed nothing, and the wheel over the HI
    // BOOST disc left its curve alone.
    EXPECT_EQ (recorder.log, (Log { "na 46 [100, 100]", "na 46 [110, 100]" }));
    EXPECT_TRUE (editing.isVisible());
    EXPECT_TRUE (line.isBeingEdited());
    // true discards the typed text instead of committing it.
    line.hideEditor (true);
}

TEST_F (ChartMouse, APressOnEmptyChartStartsNoDrag)
{
    qvtest::RegistryRecorder recorder (registry, { hpfFrequency, loBoost, loCut, loHz, hiBoost, hiCut },
                                       { mouseDragFilter, filterAudition });
    ui.press (panel, { 600, 20 });
    ui.drag (panel, { 650, 60 });
    ui.release (panel, { 650, 60 });

    // 128 means no band. The band parameters are watched as well, so their silence shows that
    // dragging by 50 and 40 pixels moved nothing.
    EXPECT_EQ (recorder.log, (Log { "na 10 128" }));
}

TEST_F (ChartMouse, ADragAfterAWheelStepMovesOnFromWhereTheWheelLeftTheDisc)
{
    registry.setParamValue (nullptr, hiBoost, 5.0f);
    registry.setParamValue (nullptr, hiBoostKHz, 4.0f);
    auto& handle = chart.handle (hiBoostHandle);
    const auto start = disc (hiBoostHandle);

    ui.press (panel, start);
    ui.drag (panel, start.translated (-40.0f, 0.0f));
    ui.wheel (panel, start.translated (-40.0f, 0.0f), 0.25f);    // a wider curve moves the disc
    const auto afterWheel = handle.bounds.getCentre();

    qvtest::RegistryRecorder recorder (registry, {}, { handleXYQDragHiBoost });
    ui.drag (panel, start.translated (-20.0f, 0.0f));             // only ends the wheel step
    EXPECT_EQ (recorder.take(), Log{});

    ui.drag (panel, start.translated (-10.0f, 0.0f));
    // The pointer was 40 pixels left of the start at the wheel step and is now 10 left, so 30
    // pixels count from the disc's new centre. The 20 pixels of the silent drag are included in
    // them.
    const auto expectedHz = ChartGeometry::frequencyAtX (chart.panel().root.frequencyRange,
                                                         (double) afterWheel.x + 30.0, panel.getWidth());
    const auto message = registry.getNonAutomatableParamValue (handleXYQDragHiBoost);
    ASSERT_EQ (recorder.log.size(), 1u);
    EXPECT_NEAR ((double) message[0], expectedHz, expectedHz * 1e-4);
    EXPECT_FLOAT_EQ ((float) (double) message[2], 0.4f);     // the wheel's new HI BOOST CURVE

    ui.release (panel, start.translated (-10.0f, 0.0f));
}

TEST_F (ChartMouse, AScaleChangeLaysOutDiscsBoxesAndLinesAgain)
{
    registry.setParamValue (nullptr, hpfFrequency, 100.0f);
    registry.setParamValue (nullptr, hiCut, 5.1f);
    registry.setNonAutomatableParamValue (nullptr, scaleFactor, 1.5);

    // The sizes are multiplied by the factor: 12 × 1.5 = 18 for the filter discs, 16 × 1.5 = 24
    // for the others.
    for (auto band : { hpfHandle, lpfHandle })
        EXPECT_EQ (chart.handle (band).bounds.getWidth(), 18.0f) << band;

    for (auto band : { loBoostHandle, loCutHandle, hiBoostHandle, hiCutHandle })
        EXPECT_EQ (chart.handle (band).bounds.getWidth(), 24.0f) << band;

    auto& hpfBox = *chart.handle (hpfHandle).valueBox;
    auto& hiBoostBox = *chart.handle (hiBoostHandle).valueBox;
    EXPECT_EQ (hpfBox.getBounds().getWidth(), 128);
    // A line is 18 × 1.5 = 27 high, so two lines make 54 and three make 81; the third starts at 2
    // × 27 = 54.
    EXPECT_EQ (hpfBox.getHeight(), 54);
    EXPECT_EQ (hiBoostBox.getHeight(), 81);
    EXPECT_EQ (hpfBox.lines[0]->getFont().getHeight(), 18.0f);
    EXPECT_EQ (hiBoostBox.lines[2]->getBounds(), juce::Rectangle<int> (0, 54, 128, 27));

    // The discs stay centred on their points, the HPF disc on the 0 dB row at 100 Hz.
    EXPECT_EQ (disc (hpfHandle), juce::Point<float> (300.0f, 200.0f));
    EXPECT_EQ (disc (hiCutHandle), chart.panel().getChannel()->partNodes[hiCutHandle]->handlePoint);
}
