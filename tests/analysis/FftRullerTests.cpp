/*
 * Drives the spectrum ruler with known ranges and cursor positions and compares its labels, grid
 * lines and readouts with pixel positions worked out independently in each test. The shared
 * fixture sets bounds, frequency range and label boxes; a test then narrows a range or moves the
 * cursor and asks for labels, readouts or paths. Levels map linearly to rows counted from the top,
 * frequencies logarithmically to columns counted from the left. Later tests draw into an image to
 * check that layers are rebuilt on demand, and feed degenerate ranges to check that the results
 * stay bounded.
 */
#include <gtest/gtest.h>

#include <qv_meters/qv_meters.h>

#include <cmath>

using juce::QvFftRuller;

namespace
{
/** The analyser's ruler as the view sets it up: 1000 x 300 pixels, 10 Hz to
    35 kHz, label boxes proportional to a font height of 12. */
struct Ruler
{
    // The level range is not set here, so tests that skip setLevelRange depend on the ruler's own
    // default. The grid test expects 8 lines from -10 to -80 dB and would need new numbers if that
    // default moved.
    Ruler()
    {
        ruler.setChartRulerBounds (0, 0, 1000, 300);
        ruler.setFrequencyRange (10.0f, 35000.0f);
        ruler.labelFont = ruler.cursorFont = juce::Font (12.0f);
        // Boxes are stored relative to a row or column and are moved there later. A y of -7.2 with
        // a height of 14.4 puts the centre at 0, so moving the box down by a row centres it on
        // that row.
        ruler.levelLabelArea = { -4.8f, -7.2f, 30.0f, 14.4f };
        // The centre lies at -15 + 33 / 2 = 1.5, so a label sits 1.5 pixels right of its column.
        // Tests that compare columns have to take this offset into account.
        ruler.frequencyLabelArea = { -15.0f, 300.0f - 19.2f, 33.0f, 19.2f };
        ruler.levelReadoutArea = { 0.0f, -7.2f, 30.0f, 14.4f };
        ruler.frequencyReadoutArea = { -15.0f, 300.0f - 19.2f, 30.0f, 19.2f };
    }

    std::vector<juce::String> texts (const std::vector<QvFftRuller::Label>& labels) const
    {
        std::vector<juce::String> result;

        for (const auto& label : labels)
            result.push_back (label.text);

        return result;
    }

    QvFftRuller ruler;
};

void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-3f);
}

/** Filled rectangles of a grid path, in order. */
std::vector<juce::Rectangle<float>> rectanglesOf (const juce::Path& path)
{
    std::vector<juce::Rectangle<float>> rectangles;
    std::vector<juce::Point<float>> corners;

    // A rectangle is complete when its sub-path closes. Points of a sub-path that is never closed
    // would run into the next one, so this helper suits paths made of closed rectangles.
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::closePath)
        {
            rectangles.push_back (juce::Rectangle<float>::findAreaContainingPoints (corners.data(), (int) corners.size()));
            corners.clear();
        }
        else
        {
            // Move and line elements carry their point in x1 and y1. Curves have further points
            // that are not collected here.
            corners.push_back ({ it.x1, it.y1 });
        }
    }

    return rectangles;
}

//==============================================================================
TEST (FftRuller, LevelLabelsStepWithTheRange)
{
    struct Case
    {
        float bottom, top;
        std::vector<juce::String> levels;
    };

    // The label step follows the span: 30 dB gives steps of 5, 40 and 90 dB give 10, and 120 dB
    // gives 20. The top value is labelled and the bottom one is not, so -90 to 0 ends at -80.
    const Case cases[] = {
        { -90.0f, 0.0f, { "0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80" } },
        { -30.0f, 0.0f, { "0", "-5", "-10", "-15", "-20", "-25" } },
        { -120.0f, 0.0f, { "0", "-20", "-40", "-60", "-80", "-100" } },
        { -60.0f, -20.0f, { "-20", "-30", "-40", "-50" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.bottom << " to " << c.top << " dB");
        Ruler r;
        r.ruler.setFrequencyRange (10.0f, 15.0f);   // no frequency labels
        r.ruler.setLevelRange (c.bottom, c.top);
        const auto labels = r.ruler.getScaleLabels();
        ASSERT_EQ (r.texts (labels), c.levels);

        // The top label hangs below the top edge; the others sit on their rows.
        EXPECT_EQ (labels[0].justification, juce::Justification (juce::Justification::topRight));
        // The box is centred on y = 0 by default, so half of it would be cut off at the top.
        // Moving it down by half its height, 7.2, makes it start exactly at the edge.
        EXPECT_EQ (labels[0].area, r.ruler.levelLabelArea.translated (0.0f, 7.2f));

        for (size_t i = 1; i < labels.size(); ++i)
        {
            const auto level = labels[i].text.getFloatValue();
            // Rows grow downwards while levels grow upwards, hence the negative factor. For -30 dB
            // in a range of -60 to -20: 30 * -300 / 40 + 300 = 75.
            const auto row = (level - c.bottom) * -300.0f / (c.top - c.bottom) + 300.0f;
            EXPECT_EQ (labels[i].justification, juce::Justification (juce::Justification::centredRight));
            EXPECT_NEAR (labels[i].area.getCentreY(), row, 1e-3f) << labels[i].text;
        }
    }
}

TEST (FftRuller, FrequencyLabelsSitOnTheirColumns)
{
    Ruler r;
    // The height changes but the label boxes stay as the fixture made them, because columns do not
    // depend on the height.
    r.ruler.setChartRulerBounds (0, 0, 1000, 200);

    std::vector<QvFftRuller::Label> frequencyLabels;

    // Both axes come back in one list. Frequency labels are centred while level labels are
    // right-aligned, so the justification is enough to tell them apart.
    for (const auto& label : r.ruler.getScaleLabels())
        if (label.justification == juce::Justification (juce::Justification::centred))
            frequencyLabels.push_back (label);

    EXPECT_EQ (r.texts (frequencyLabels),
               (std::vector<juce::String> { "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" }));

    // The range from 10 to 35000 Hz is a ratio of 3500, spread over 1000 pixels on a log scale.
    // One decade is therefore 1000 / 3.54407 = 282.16 pixels, which puts 100 Hz at 282.16 and 1
    // kHz at 564.32.
    const auto columnOf = [] (double hz) { return std::log10 (hz / 10.0) / (std::log10 (3500.0) / 1000.0); };
    const float hz[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };

    for (size_t i = 0; i < frequencyLabels.size(); ++i)
        EXPECT_NEAR (frequencyLabels[i].area.getCentreX() - r.ruler.frequencyLabelArea.getCentreX(),
                     columnOf (hz[i]), 1e-3) << hz[i];

    EXPECT_NEAR (r.ruler.columnOfFrequency (100.0f), 282.16f, 0.01f);
    EXPECT_NEAR (r.ruler.columnOfFrequency (1000.0f), 564.32f, 0.01f);

    // Other decades label their multiples 1, 2 and 5 the same way, thousands with "k".
    r.ruler.setFrequencyRange (1000.0f, 20000.0f);
    frequencyLabels.clear();

    for (const auto& label : r.ruler.getScaleLabels())
        if (label.justification == juce::Justification (juce::Justification::centred))
            frequencyLabels.push_back (label);

    // Limits of the range get no label: 1k lies on the left edge and 20k on the right edge, so
    // both are absent.
    EXPECT_EQ (r.texts (frequencyLabels), (std::vector<juce::String> { "2k", "5k", "10k" }));

    r.ruler.setFrequencyRange (750.0f, 20000.0f);
    const auto labels = r.ruler.getScaleLabels();
    // 1500 is 2 * 750, and not 1, 2 or 5 times a power of ten. The marks are thus expected to
    // count from the lower limit of the range.
    EXPECT_TRUE (std::any_of (labels.begin(), labels.end(), [] (auto& l) { return l.text == "1.5k"; }));
}

TEST (FftRuller, GridHasALineForEveryLevelStepAndDecadeMultiple)
{
    Ruler r;
    r.ruler.lineThickness = 0.5f;
    r.ruler.updateLinesPath (r.ruler.linesPath);
    const auto rectangles = rectanglesOf (r.ruler.linesPath);

    // 8 level lines (-10 .. -80 dB), then 20 .. 90 Hz, 100 .. 900 Hz, 1 .. 9 kHz, 10, 20, 30 kHz.
    ASSERT_EQ (rectangles.size(), 8u + 29u);

    // Level lines come first in the path and frequency lines follow, so the first eight rectangles
    // can be checked by index and the rest start at 8.
    for (int i = 0; i < 8; ++i)
    {
        const auto row = (float) (i + 1) * 300.0f / 9.0f;
        SCOPED_TRACE (i);
        expectNear (rectangles[(size_t) i], { 0.0f, row - 0.25f, 1000.0f, 0.5f });
    }

    std::vector<float> expectedHz;

    // The first decade starts at 2 because 10 Hz is the left edge itself. The counts are 8 + 9 + 9
    // + 3 = 29; the last decade stops at 30 kHz, as 40 kHz lies beyond 35 kHz.
    for (float decade = 10.0f; decade < 35000.0f; decade *= 10.0f)
        for (int multiple = decade == 10.0f ? 2 : 1; multiple <= 9 && decade * (float) multiple < 35000.0f; ++multiple)
            expectedHz.push_back (decade * (float) multiple);

    ASSERT_EQ (expectedHz.size(), 29u);

    for (size_t i = 0; i < expectedHz.size(); ++i)
    {
        const auto& line = rectangles[8 + i];
        EXPECT_NEAR (line.getCentreX(), r.ruler.columnOfFrequency (expectedHz[i]), 1e-3f) << expectedHz[i];
        EXPECT_NEAR (line.getHeight(), 300.0f, 1e-3f);
        EXPECT_NEAR (line.getWidth(), 0.5f, 1e-3f);
    }

    // A range of less than an octave has level lines and labels only.
    r.ruler.setFrequencyRange (1000.0f, 2000.0f);
    // The same path is passed again. A count of 8 instead of 37 + 8 shows that the old content is
    // replaced and not added to.
    r.ruler.updateLinesPath (r.ruler.linesPath);
    EXPECT_EQ (rectanglesOf (r.ruler.linesPath).size(), 8u);
    // What remains are the nine level labels from 0 to -80 dB. At exactly one octave the first
    // multiple, 2000 Hz, is the upper limit and gets no mark.
    EXPECT_EQ (r.ruler.getScaleLabels().size(), 9u);
}

TEST (FftRuller, CursorReadoutsFollowTheMagnitude)
{
    struct Case { float value; juce::String text; };

    Ruler r;

    // Below a magnitude of 100 one decimal is shown, from 100 on none. The choice is made before
    // rounding: 99.96 is still below 100, keeps its decimal and reads -100.0.
    for (const auto& c : { Case { -45.27f, "-45.3" }, Case { -120.4f, "-120" }, Case { -99.96f, "-100.0" },
                           Case { 3.06f, "3.1" } })
    {
        r.ruler.setLevelRange (-150.0f, 10.0f);
        // The cursor is set in pixels, so the value is turned into its row first and the ruler has
        // to find its way back. For -45.27 dB the row is 104.73 * -300 / 160 + 300 = 103.63.
        const auto row = (c.value + 150.0f) * -300.0f / 160.0f + 300.0f;
        r.ruler.setCursorPosition (0.0f, row);
        const auto readouts = r.ruler.getCursorReadouts();
        EXPECT_EQ (readouts[0].text, c.text) << c.value;
        EXPECT_EQ (readouts[0].area, r.ruler.levelReadoutArea.translated (0.0f, row));
        EXPECT_EQ (readouts[0].justification, juce::Justification (juce::Justification::centredRight));
    }

    // Three significant digits are kept. From 1000 Hz on the value is divided by 1000 and gets a
    // "k", so 4532 reads 4.53k and 12345 reads 12.3k.
    for (const auto& c : { Case { 45.3f, "45.3" }, Case { 453.2f, "453" }, Case { 4532.0f, "4.53k" },
                           Case { 12345.0f, "12.3k" }, Case { 10.0f, "10.0" } })
    {
        // Inverse of the ruler's own conversion: 10 Hz gives column 0, and 453.2 Hz gives 1.6563 /
        // 0.00354407, about 467.3.
        const auto column = std::log10 (c.value / 10.0f) / (std::log10 (3500.0f) / 1000.0f);
        r.ruler.setCursorPosition (column, 0.0f);
        const auto readouts = r.ruler.getCursorReadouts();
        EXPECT_EQ (readouts[1].text, c.text) << c.value;
        EXPECT_EQ (readouts[1].area, r.ruler.frequencyReadoutArea.translated (column, 0.0f));
        EXPECT_EQ (readouts[1].justification, juce::Justification (juce::Justification::centred));
    }
}

TEST (FftRuller, LabelGlyphsLandInTheirBoxes)
{
    Ruler r;
    r.ruler.updateTextPath (r.ruler.textPath);
    const auto labels = r.ruler.getScaleLabels();
    ASSERT_FALSE (r.ruler.textPath.isEmpty());

    juce::Rectangle<float> everyBox;

    for (const auto& label : labels)
        everyBox = everyBox.isEmpty() ? label.area : everyBox.getUnion (label.area);

    // One pixel of slack on each side allows for glyph outlines that reach slightly past their
    // box.
    EXPECT_TRUE (everyBox.expanded (1.0f).contains (r.ruler.textPath.getBounds()));

    // The glyphs of "1k" alone, laid out the same way.
    juce::Path oneK;
    const auto& label = *std::find_if (labels.begin(), labels.end(), [] (auto& l) { return l.text == "1k"; });
    juce::qv_path_helpers::addTextToPath (oneK, r.ruler.labelFont, label.text, label.area, label.justification);
    EXPECT_TRUE (label.area.expanded (1.0f).contains (oneK.getBounds()));
    // The expected centre is 564.32 + 1.5 = 565.82, the column plus the built-in offset of the
    // label box.
    EXPECT_NEAR (oneK.getBounds().getCentreX(),
                 r.ruler.columnOfFrequency (1000.0f) + r.ruler.frequencyLabelArea.getCentreX(), 1.0f);
}

//==============================================================================
TEST (FftRuller, LayersAreRebuiltOnlyWhenMarked)
{
    struct CountingRuler : QvFftRuller
    {
        // Each override counts the rebuild before handing on to the real one, so the counters show
        // how often a draw call found its layer marked.
        void updateTextPath (juce::Path& p) override     { ++texts; QvFftRuller::updateTextPath (p); }
        void updateLinesPath (juce::Path& p) override    { ++lines; QvFftRuller::updateLinesPath (p); }
        // A fixed rectangle stands in for the real content, which gives the colour check at the
        // end a known filled area: x and y from 1 to 5.
        void updateSpecialPath (juce::Path& p) override  { ++specials; p.clear(); p.addRectangle (1, 1, 4, 4); }
        void updateCoursorTextPath (juce::Path& p) override { ++cursors; QvFftRuller::updateCoursorTextPath (p); }
        int texts = 0, lines = 0, specials = 0, cursors = 0;
    };

    CountingRuler ruler;
    juce::Image canvas (juce::Image::ARGB, 1000, 200, true);
    juce::Graphics g (canvas);

    const auto paintAll = [&]
    {
        ruler.drawRullerOnlyLines (g);
        ruler.drawRullerOnlyText (g);
        ruler.drawRullerOnlySpecial (g);
        ruler.drawRullerOnlyCursor (g);
    };

    // Without bounds there is nothing to lay out, so painting must not rebuild any layer yet.
    paintAll();
    EXPECT_EQ (ruler.texts + ruler.lines + ruler.specials + ruler.cursors, 0);

    // Setting the bounds marks the layers. The first paint rebuilds them and clears the marks; the
    // second has to reuse the paths, so the counts stay at 1.
    ruler.setChartRulerBounds (0, 0, 1000, 200);
    paintAll();
    paintAll();
    EXPECT_EQ (ruler.texts, 1);
    EXPECT_EQ (ruler.lines, 1);
    EXPECT_EQ (ruler.specials, 1);

    // The cursor layer waits while it is hidden, and keeps its mark.
    EXPECT_EQ (ruler.cursors, 0);
    EXPECT_TRUE (ruler.cursorDirty);

    ruler.setCursorVisible (true);
    paintAll();
    EXPECT_EQ (ruler.cursors, 1);
    EXPECT_FALSE (ruler.cursorDirty);

    // Two changes come before one paint. Marks do not add up, so the cursor layer is rebuilt once
    // more and not twice, while the new level range also renews the other three.
    ruler.setCursorPosition (100.0f, 50.0f);
    ruler.setLevelRange (-60.0f, 0.0f);
    paintAll();
    EXPECT_EQ (ruler.cursors, 2);
    EXPECT_EQ (ruler.texts, 2);
    EXPECT_EQ (ruler.lines, 2);
    EXPECT_EQ (ruler.specials, 2);

    // The special layer is filled in its colour.
    EXPECT_EQ (canvas.getPixelAt (2, 2), juce::Colours::white);
}

TEST (FftRuller, CursorBackgroundsAreStretchedIntoTheirBoxes)
{
    Ruler r;
    auto& ruler = r.ruler;
    ruler.levelReadoutArea = { 0.0f, -10.0f, 40.0f, 20.0f };
    ruler.frequencyReadoutArea = { -20.0f, 270.0f, 40.0f, 30.0f };
    // The sizes differ from the boxes on purpose of the check: 4 x 3 has to grow tenfold to 40 x
    // 30, and the level image of 8 x 2 by 5 across and 10 down.
    ruler.frequencyReadoutImage = juce::Image (juce::Image::ARGB, 4, 3, true);
    ruler.frequencyReadoutImage.clear (ruler.frequencyReadoutImage.getBounds(), juce::Colours::red);
    ruler.levelReadoutImage = juce::Image (juce::Image::ARGB, 8, 2, true);
    ruler.levelReadoutImage.clear (ruler.levelReadoutImage.getBounds(), juce::Colours::blue);
    // Invisible text keeps the glyphs from changing the pixels that are compared with the plain
    // background colours.
    ruler.cursorTextColour = juce::Colours::transparentBlack;

    juce::Image canvas (juce::Image::ARGB, 1000, 300, true);

    {
        juce::Graphics g (canvas);
        ruler.drawRullerOnlyCursor (g);     // hidden: nothing
    }

    EXPECT_EQ (canvas.getPixelAt (500, 285).getAlpha(), 0);

    ruler.setCursorVisible (true);
    ruler.setCursorPosition (500.0f, 100.0f);

    {
        juce::Graphics g (canvas);
        ruler.drawRullerOnlyCursor (g);
    }

    // Frequency box (480 .. 520, 270 .. 300); level box (0 .. 40, 90 .. 110).
    EXPECT_EQ (canvas.getPixelAt (482, 272), juce::Colours::red);
    // Samples lie a few pixels inside or outside the edges, since scaling may blend colours right
    // at the border.
    EXPECT_EQ (canvas.getPixelAt (517, 297), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (476, 285).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (523, 285).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (2, 92), juce::Colours::blue);
    EXPECT_EQ (canvas.getPixelAt (37, 107), juce::Colours::blue);
    EXPECT_EQ (canvas.getPixelAt (20, 86).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (43, 100).getAlpha(), 0);
}

//==============================================================================
TEST (FftRuller, AnyRangeGivesAFiniteScale)
{
    // Ranges from settings that are out of their usual bounds: the setters keep
    // a drawable scale.
    Ruler r;
    r.ruler.setLevelRange (0.0f, 0.0f);                 // a zoom of 0
    // An empty range is widened downwards by 1 dB, and the top value is kept.
    EXPECT_EQ (r.ruler.bottomDb, -1.0f);
    EXPECT_EQ (r.ruler.topDb, 0.0f);
    EXPECT_EQ (r.texts (r.ruler.getScaleLabels()).front(), "0");

    r.ruler.setLevelRange (std::nanf (""), 0.0f);
    r.ruler.setFrequencyRange (0.0f, 35000.0f);
    r.ruler.setFrequencyRange (-10.0f, 35000.0f);
    // A bad limit rejects the whole call: the valid 100 Hz is not taken over either, so the
    // minimum is still 10 Hz below.
    r.ruler.setFrequencyRange (100.0f, INFINITY);
    EXPECT_EQ (r.ruler.bottomDb, -1.0f);
    EXPECT_EQ (r.ruler.minFrequency, 10.0f);
    EXPECT_EQ (r.ruler.maxFrequency, 35000.0f);

    // Ranges written straight into the members: every loop still ends.
    struct Range { float bottom, top, minHz, maxHz; };
    // These values attack the loops directly. At 1e30 adding a step of a few dB changes nothing in
    // a float, so a loop that waits for the level to pass a limit would not end; near 3e38 another
    // factor of ten overflows to infinity.
    const Range ranges[] = {
        { 0.0f, 0.0f, 0.0f, 35000.0f },
        { -90.0f, 0.0f, -5.0f, 35000.0f },
        { -1.0e30f, 0.0f, 1.0e-30f, 35000.0f },
        { 1.0e30f, 1.0e30f, 10.0f, 3.0e38f },
        { std::nanf (""), 0.0f, std::nanf (""), 35000.0f },
        { -90.0f, INFINITY, 10.0f, INFINITY },
    };

    for (const auto& range : ranges)
    {
        SCOPED_TRACE (::testing::Message() << range.bottom << " .. " << range.top << " dB, "
                                           << range.minHz << " .. " << range.maxHz << " Hz");
        r.ruler.bottomDb = range.bottom;
        r.ruler.topDb = range.top;
        r.ruler.minFrequency = range.minHz;
        r.ruler.maxFrequency = range.maxHz;

        EXPECT_LE (r.ruler.getLevelGridValues().size(), 1000u);
        // The widest finite case, 1e-30 to 35000 Hz, covers about 34.5 decades. At nine marks each
        // this is some 310, well under the bound.
        EXPECT_LE (r.ruler.getFrequencyMarks().size(), 1000u);

        // The calls below have no expectations of their own; the check is that they return for
        // each range.
        r.ruler.updateLinesPath (r.ruler.linesPath);
        r.ruler.updateTextPath (r.ruler.textPath);
        r.ruler.setCursorPosition (10.0f, 10.0f);
        r.ruler.updateCoursorTextPath (r.ruler.cursorTextPath);
    }
}
} // namespace
