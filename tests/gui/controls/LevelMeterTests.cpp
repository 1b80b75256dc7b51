/*
 * Drives the two level meters of an editor by setting parameter values through the harness, then
 * checks lamp counts, repaints, snapshot pixels and the cached pictures. The fixture builds a new
 * harness for each test and hands out its front panel. Levels go in through setValue and are read
 * back from litLeft and litRight. The tables run in order on one editor, so a row can build on
 * levels that earlier rows left behind.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RepaintRecorder.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
struct LevelMeters : ::testing::Test
{
    // The harness is built before this body runs and still exists when the destructor body runs,
    // so both calls drop just the cached pictures that nothing else holds.
    LevelMeters()  { juce::ImageCache::releaseUnusedImages(); }
    ~LevelMeters() override { juce::ImageCache::releaseUnusedImages(); }

    /** A pixel of the window, in the design units of a meter (35 × 177). */
    juce::Colour pixelOf (HRN_LevelMeter& meter, float x, float y)
    {
        auto& editor = harness.editor();
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
        // The meter is laid out at twice its design size and the snapshot doubles that again. A y
        // of 35 becomes 70 inside the meter, is moved into the editor's space, and is then
        // multiplied by 2 to reach the snapshot pixel.
        const auto at = editor.getLocalPoint (&meter, juce::Point<float> (x * 2.0f, y * 2.0f)) * 2.0f;
        return shot.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y));
    }

    qvtest::EditorHarness harness;
    // Must stay below harness: members are initialised in declaration order, and this reference is
    // taken from it.
    MainView& panel = harness.frontPanel();
};

// Lamp centres in a meter's design units: the left and right columns, the top and bottom rows.
constexpr float leftColumn = 35.0f / 3.0f, rightColumn = 35.0f - 35.0f / 3.0f;
constexpr float topRow = 35.0f, bottomRow = 152.0f;

bool isDark (juce::Colour c)    { return c.getBrightness() < 0.3f; }
// The upper limit on green keeps out yellow, whose red and green are both high.
bool isRed (juce::Colour c)     { return c.getRed() > 200 && c.getGreen() < 170 && c.getBlue() < 150; }
bool isGreen (juce::Colour c)   { return c.getGreen() > 180 && c.getRed() < c.getGreen(); }
} // namespace

TEST_F (LevelMeters, LampsLitFollowTheLevelInThreeDecibelSteps)
{
    struct Row { double level; size_t lit; };
    // The expected count is (level + 12) / 3, rounded up and held between 0 and 12. So 21.1 gives
    // 11.03 and lights 12 lamps, while 21.0 gives exactly 11. Infinity lights nothing, as NaN
    // does, although the finite 100.0 lights the whole column.
    const Row rows[] = {
        { 100.0, 12 }, { 24.0, 12 }, { 21.1, 12 }, { 21.0, 11 }, { 12.0, 8 }, { 0.0, 4 }, { -9.0, 1 },
        { -11.9, 1 }, { -12.0, 0 }, { -100.0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 }, { std::numeric_limits<double>::infinity(), 0 },
    };

    for (auto& row : rows)
    {
        harness.setValue (hardwareInLevelL, row.level);
        EXPECT_EQ (panel.inputMeter.litLeft, row.lit) << row.level;
    }
}

TEST_F (LevelMeters, AMeterIsRepaintedOnlyWhenItsLampsChange)
{
    // The unit reports its levels many times a second, mostly without a change of lamps.
    auto& input = qvtest::RepaintRecorder::attachTo (panel.inputMeter);
    auto& output = qvtest::RepaintRecorder::attachTo (panel.outputMeter);
    // Starts from eight lit lamps on the left. The two take() calls then clear the repaints this
    // caused, so the first row counts from zero.
    harness.setValue (hardwareInLevelL, 12.0);
    input.take();
    output.take();

    struct Row { const char* name; int id; double level; int inputRepaints; };
    // Each row starts from the levels of the rows before it. 10.5 gives 22.5 / 3 = 7.5, which
    // rounds up to the same 8 lamps as 12.0, so no repaint is due; 6.0 gives 6 lamps and needs
    // one.
    const Row rows[] = {
        { "the same level again", hardwareInLevelL, 12.0, 0 },
        { "a level that lights as many lamps", hardwareInLevelL, 10.5, 0 },
        { "two lamps fewer", hardwareInLevelL, 6.0, 1 },
        { "the dark right column stays dark", hardwareInLevelR, -100.0, 0 },
        { "the right column lights", hardwareInLevelR, 0.0, 1 },
        { "the other meter's value", hardwareOutLevelL, -50.0, 0 },
    };

    for (auto& row : rows)
    {
        harness.setValue (row.id, row.level);
        EXPECT_EQ (input.take(), row.inputRepaints) << row.name;
        // Holds for the output meter's own row too, because -50 is below the -12 where the first
        // lamp starts and its column was already dark.
        EXPECT_EQ (output.take(), 0) << row.name;
    }
}

TEST_F (LevelMeters, EachMeterFollowsItsOwnTwoValues)
{
    struct Row { int id; double level; size_t inLeft, inRight, outLeft, outRight; };
    // Each row changes one value and restates all four counts, so a level that reached the wrong
    // column or meter would show. The last row darkens one column while the other three keep their
    // lamps.
    const Row rows[] = {
        { hardwareInLevelL, 24.0, 12, 0, 0, 0 },
        { hardwareInLevelR, 0.0, 12, 4, 0, 0 },
        { hardwareOutLevelL, 12.0, 12, 4, 8, 0 },
        { hardwareOutLevelR, -9.0, 12, 4, 8, 1 },
        { hardwareInLevelL, -20.0, 0, 4, 8, 1 },
    };

    for (auto& row : rows)
    {
        harness.setValue (row.id, row.level);
        EXPECT_EQ (panel.inputMeter.litLeft, row.inLeft) << row.id;
        EXPECT_EQ (panel.inputMeter.litRight, row.inRight) << row.id;
        EXPECT_EQ (panel.outputMeter.litLeft, row.outLeft) << row.id;
        EXPECT_EQ (panel.outputMeter.litRight, row.outRight) << row.id;
    }
}

TEST_F (LevelMeters, TheWindowShowsTheLampsAndTheyGoDarkWhenTheUnitDisconnects)
{
    // 24 lights all 12 lamps of a column, so the top row must show red and the bottom row green.
    for (auto id : { hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL, hardwareOutLevelR })
        harness.setValue (id, 24.0);

    harness.setValue (isConnected, true);

    for (auto* meter : { &panel.inputMeter, &panel.outputMeter })
    {
        EXPECT_TRUE (isRed (pixelOf (*meter, leftColumn, topRow)));
        EXPECT_TRUE (isRed (pixelOf (*meter, rightColumn, topRow)));
        EXPECT_TRUE (isGreen (pixelOf (*meter, rightColumn, bottomRow)));
    }

    harness.setValue (isConnected, false);
    // The levels are still 24 here, so the lamps can go out only through the lost connection. The
    // messages are pumped because the change need not be finished when setValue returns.
    qvtest::pumpUntil ([&] { return panel.outputMeter.litRight == 0; });

    for (auto* meter : { &panel.inputMeter, &panel.outputMeter })
    {
        // The counts are unsigned, so a sum of zero means both columns are dark.
        EXPECT_EQ (meter->litLeft + meter->litRight, 0u);
        EXPECT_TRUE (isDark (pixelOf (*meter, leftColumn, topRow)));
        EXPECT_TRUE (isDark (pixelOf (*meter, rightColumn, bottomRow)));
    }
}

TEST_F (LevelMeters, CaptionsAndArtwork)
{
    EXPECT_EQ (panel.inputMeter.caption.getText(), "IN");
    EXPECT_EQ (panel.outputMeter.caption.getText(), "OUT");
    EXPECT_EQ (panel.outputMeter.caption.findColour (juce::Label::textColourId), GuiTheme::labelColour);

    // Both meters share one set of pictures, made for the panel's doubled size.
    const auto plate = juce::ImageCache::getFromHashCode (HRN_LevelMeter::plateId);
    // Four pixels for each design unit: 35 × 4 = 140 and 177 × 4 = 708. An ASSERT ends the test
    // here if the picture is not in the cache, as the pixel checks below would mean nothing.
    ASSERT_EQ (plate.getBounds(), juce::Rectangle<int> (0, 0, 140, 708));
    EXPECT_EQ (plate.getPixelAt (70, 354), juce::Colour (0xff141617));    // the middle, out of the inner shadow's reach
    EXPECT_EQ (plate.getPixelAt (0, 0).getAlpha(), 0);                      // outside the rounded corner
    EXPECT_LT (plate.getPixelAt (4, 354).getBrightness(), 0.08f);           // the inner shadow darkens the edge
    // Equal pointers show that the meters share one block of pixels and do not hold equal copies.
    EXPECT_EQ (panel.inputMeter.backgroundImage.getPixelData(), panel.outputMeter.backgroundImage.getPixelData());

    struct Lamp { juce::int64 id; std::function<bool (juce::Colour)> core; };
    // Each picture is tested at its centre, (25, 25) of 50 × 50, and must be fully transparent at
    // the corner so that the plate shows around the lamp.
    const Lamp lamps[] = {
        { HRN_LevelMeter::greenId, isGreen },
        { HRN_LevelMeter::yellowId, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200; } },
        { HRN_LevelMeter::redId, isRed },
        { HRN_LevelMeter::offId, [] (juce::Colour c) { return c == juce::Colour (0xff232323); } },
    };

    for (auto& lamp : lamps)
    {
        const auto image = juce::ImageCache::getFromHashCode (lamp.id);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 50, 50)) << lamp.id;
        EXPECT_TRUE (lamp.core (image.getPixelAt (25, 25))) << lamp.id << ": " << image.getPixelAt (25, 25).toDisplayString (true);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << lamp.id;
    }

    // Eight green, three yellow and one red lamp from the bottom.
    const auto& segments = panel.inputMeter.segmentImages;
    // Comparing images compares the pixel data they refer to, not their colours, so this counts
    // the segments that share the meter's own green picture.
    EXPECT_EQ (std::count (segments.begin(), segments.end(), panel.inputMeter.greenImage), 8);
    EXPECT_EQ (std::count (segments.begin(), segments.end(), panel.inputMeter.yellowImage), 3);
    EXPECT_EQ (segments.back(), panel.inputMeter.redImage);
}
