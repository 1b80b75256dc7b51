/*
 * Drives the editor's resize corner with simulated mouse gestures and checks which scale is
 * written and how large the window becomes. The fixture starts at the smallest layout and scale 1;
 * dragCorner then plays a whole press, drag and release, and the outcome is read from a
 * RegistryRecorder, from the registry or from the editor's bounds. A recorder must be made after
 * the values a test sets up, or those writes would show in its log. The last test drags nothing:
 * it reads a pixel of the painted corner instead.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

struct ResizeCorner : ::testing::Test
{
    ResizeCorner()
    {
        // The smallest layout: only the menu bar and the front panel, 1332 × 222 at scale 1.
        harness.setValue (hintsVisible, false);
        harness.setValue (scaleFactor, 1.0);
    }

    /** Presses the corner at a point of its own, drags by (dx, dy) and lets go. */
    void dragCorner (juce::Point<float> at, float dx, float dy, juce::ModifierKeys keys = {})
    {
        // The release happens at the point the drag reached, so it adds no movement of its own.
        auto& corner = harness.editor().resizeCorner;
        ui.press (corner, at, keys);
        ui.drag (corner, at.translated (dx, dy), keys);
        ui.release (corner, at.translated (dx, dy), keys);
    }

    static constexpr juce::Point<float> inTriangle { 15.0f, 15.0f };

    // Must stay the first member: registry and ui are initialised from it, in order of
    // declaration.
    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    qvtest::UiDriver ui { harness.editor() };
};
} // namespace

TEST_F (ResizeCorner, HorizontalDragsScaleTheWindowBetweenHalfAndDouble)
{
    struct Row { const char* name; float dx, dy; Log written; int width; };
    // A drag to the right adds dx / 1332 to the scale: 666 gives 1 + 0.5 = 1.5 and a width of
    // 1998. A drag of 2000 would give about 2.5 and is held at 2; -1000 would give about 0.25 and
    // is held at 0.5. The second row's dy of 40 changes nothing.
    const Row rows[] = {
        { "half the width to the right", 666.0f, 0.0f, { "na 3 1.5" }, 1998 },
        { "a quarter", 333.0f, 40.0f, { "na 3 1.25" }, 1665 },
        { "the whole width", 1332.0f, 0.0f, { "na 3 2" }, 2664 },
        { "beyond double", 2000.0f, 0.0f, { "na 3 2" }, 2664 },
        { "half the width to the left", -666.0f, 0.0f, { "na 3 0.5" }, 666 },
        { "beyond half", -1000.0f, 0.0f, { "na 3 0.5" }, 666 },
        { "straight down keeps the scale", 0.0f, 300.0f, { "na 3 1" }, 1332 },
    };

    for (auto& row : rows)
    {
        // The row before left its own scale behind, and each expected width counts from 1.
        harness.setValue (scaleFactor, 1.0);
        qvtest::RegistryRecorder recorder (registry, {}, { scaleFactor });

        dragCorner (inTriangle, row.dx, row.dy);

        EXPECT_EQ (recorder.log, row.written) << row.name;
        EXPECT_EQ (harness.editor().getWidth(), row.width) << row.name;
    }
}

TEST_F (ResizeCorner, LimitsFollowTheLayout)
{
    // With the analyser on, the design height is 419: half of it rounds up to 210, so
    // the smallest scale is 210 / 419.
    harness.setValue (analyserOnOff, true);
    EXPECT_EQ (harness.editor().getHeight(), 419);

    dragCorner (inTriangle, -1000.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) (double) registry.getNonAutomatableParamValue (scaleFactor), 210.0f / 419.0f);

    harness.setValue (scaleFactor, 1.0);
    dragCorner (inTriangle, 5000.0f, 0.0f);
    EXPECT_EQ ((double) registry.getNonAutomatableParamValue (scaleFactor), 2.0);
    // Twice the design height: 2 × 419 = 838.
    EXPECT_EQ (harness.editor().getHeight(), 838);
}

TEST_F (ResizeCorner, CommandClickGoesBackToTheDesignSize)
{
    harness.setValue (scaleFactor, 1.5);
    qvtest::RegistryRecorder recorder (registry, {}, { scaleFactor });

    // The 200 pixels must not count: the log holds one write of 1 and nothing from the drag after
    // it.
    dragCorner (inTriangle, 200.0f, 0.0f, command);

    EXPECT_EQ (recorder.log, (Log { "na 3 1" }));
    EXPECT_EQ (harness.editor().getWidth(), 1332);
}

TEST_F (ResizeCorner, PressingItClosesTheAnalyserSettingsWindowAndStillDrags)
{
    harness.setValue (analyserSettingsWindowOpen, true);
    // Both parameters share one log, so it also proves the order: the settings window closes
    // before the scale changes.
    qvtest::RegistryRecorder recorder (registry, {}, { scaleFactor, analyserSettingsWindowOpen });

    dragCorner (inTriangle, 666.0f, 0.0f);

    EXPECT_EQ (recorder.log, (Log { "na 44 0", "na 3 1.5" }));
}

TEST_F (ResizeCorner, ReachesABandAboveTheTriangleButNotTheSquaresFarCorner)
{
    qvtest::RegistryRecorder recorder (registry, {}, { scaleFactor });

    dragCorner ({ 9.0f, 6.0f }, 666.0f, 0.0f);      // above the diagonal, within a quarter of the height
    EXPECT_EQ (recorder.take(), (Log { "na 3 1.5" }));

    harness.setValue (scaleFactor, 1.0);
    // Setting the scale back was logged too; it is taken out so that the next log holds the drag
    // alone.
    recorder.take();
    dragCorner ({ 2.0f, 2.0f }, 666.0f, 0.0f);
    EXPECT_TRUE (recorder.take().empty());
}

TEST_F (ResizeCorner, TheTriangleShowsOnlyWhileTheMouseIsOverTheWindow)
{
    auto& editor = harness.editor();
    const auto cornerPixel = [&editor]
    {
        // Painted afresh at each call, so the pixel shows the state of that moment.
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
        return shot.getPixelAt (editor.getWidth() - 3, editor.getHeight() - 3);
    };

    EXPECT_LT (cornerPixel().getBrightness(), 0.5f);

    harness.setValue (mouseOverEditor, true);
    EXPECT_EQ (cornerPixel(), GuiTheme::labelColour);

    harness.setValue (mouseOverEditor, false);
    EXPECT_LT (cornerPixel().getBrightness(), 0.5f);
}
