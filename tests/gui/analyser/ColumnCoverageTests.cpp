#include <gtest/gtest.h>

#include "gui/analyser/VHRNq_ColumnCoverage.h"

namespace
{
/** Every pixel's level of a 12 x 8 grid covered by the path. */
std::vector<int> levelsOf (const juce::Path& path, const juce::AffineTransform& transform = {})
{
    VHRNq_ColumnCoverage coverage;
    coverage.setSize (12, 8);
    coverage.setPath (path, transform);

    std::vector<int> levels;

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            levels.push_back (coverage.getLevel (x, y));

    return levels;
}

/** The covered area of each pixel of a 12 x 8 grid, from a description of the
    shape's area per pixel, as a level (full from 255/256 on). */
std::vector<int> expectedLevels (const std::function<double (int x, int y)>& area)
{
    std::vector<int> levels;

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            levels.push_back (juce::jmin (255, (int) (area (x, y) * 256.0 + 1.0e-3)));

    return levels;
}

/** The overlap of [a0, a1] and [b0, b1]. */
double overlap (double a0, double a1, double b0, double b1)
{
    return juce::jmax (0.0, juce::jmin (a1, b1) - juce::jmax (a0, b0));
}

juce::Path polygon (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    auto first = true;

    for (auto p : points)
    {
        first ? path.startNewSubPath (p) : path.lineTo (p);
        first = false;
    }

    path.closeSubPath();
    return path;
}
} // namespace

//==============================================================================
TEST (ColumnCoverage, EachPixelGetsTheAreaOfItThatTheShapeCovers)
{
    const auto rectangle = [] (double x0, double y0, double x1, double y1)
    {
        return [=] (int x, int y) { return overlap (x, x + 1, x0, x1) * overlap (y, y + 1, y0, y1); };
    };

    struct Row { const char* shape; juce::Path path; std::function<double (int, int)> area; };

    juce::Path twoSquares;     // overlapping, both clockwise: non-zero winding counts the overlap once
    twoSquares.addRectangle (1.0f, 1.0f, 4.0f, 4.0f);
    twoSquares.addRectangle (3.0f, 3.0f, 4.0f, 4.0f);

    auto ring = polygon ({ { 1.0f, 1.0f }, { 9.0f, 1.0f }, { 9.0f, 7.0f }, { 1.0f, 7.0f } });     // a hole turning the other way
    ring.addPath (polygon ({ { 3.0f, 3.0f }, { 3.0f, 5.0f }, { 7.0f, 5.0f }, { 7.0f, 3.0f } }));

    const Row rows[] = {
        { "rectangle with fractional edges", polygon ({ { 2.25f, 1.5f }, { 5.75f, 1.5f }, { 5.75f, 3.25f }, { 2.25f, 3.25f } }),
          rectangle (2.25, 1.5, 5.75, 3.25) },
        { "the same, turning the other way", polygon ({ { 2.25f, 1.5f }, { 2.25f, 3.25f }, { 5.75f, 3.25f }, { 5.75f, 1.5f } }),
          rectangle (2.25, 1.5, 5.75, 3.25) },
        { "half plane below a diagonal", polygon ({ { 0.0f, 0.0f }, { 8.0f, 8.0f }, { 0.0f, 8.0f } }),
          [] (int x, int y) { return x < y ? 1.0 : x == y ? 0.5 : 0.0; } },
        { "overlapping squares", twoSquares,
          [] (int x, int y) { return (x >= 1 && x < 5 && y >= 1 && y < 5) || (x >= 3 && x < 7 && y >= 3 && y < 7) ? 1.0 : 0.0; } },
        { "rectangle with a hole", ring,
          [] (int x, int y) { return x >= 1 && x < 9 && y >= 1 && y < 7 && ! (x >= 3 && x < 7 && y >= 3 && y < 5) ? 1.0 : 0.0; } },
        { "beyond the top, left and right", polygon ({ { -5.0f, -20.0f }, { 30.0f, -20.0f }, { 30.0f, 2.5f }, { -5.0f, 2.5f } }),
          rectangle (-5.0, -20.0, 30.0, 2.5) },
        { "below the bottom", polygon ({ { 1.0f, 9.0f }, { 5.0f, 9.0f }, { 5.0f, 12.0f }, { 1.0f, 12.0f } }),
          [] (int, int) { return 0.0; } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (levelsOf (row.path), expectedLevels (row.area)) << row.shape;
}

TEST (ColumnCoverage, ASteepEdgeRampsDownItsColumnAndAColumnBelowIsFull)
{
    // From (2, 1) to (3, 7), then closed far below: in column 2 the edge runs
    // over six rows, and the part of each row below it, left of the edge,
    // grows by a sixth of the column per row.
    const auto path = polygon ({ { 0.0f, 1.0f }, { 2.0f, 1.0f }, { 3.0f, 7.0f }, { 12.0f, 7.0f }, { 12.0f, 50.0f }, { 0.0f, 50.0f } });
    const auto levels = levelsOf (path);

    const auto at = [&] (int x, int y) { return levels[(size_t) (y * 12 + x)]; };

    for (int y = 1; y < 7; ++y)
    {
        // Row y: the part of the column left of where the edge crosses the row's middle.
        const auto expected = (int) (((double) y + 0.5 - 1.0) / 6.0 * 256.0);
        EXPECT_NEAR (at (2, y), expected, 1) << "row " << y;
        EXPECT_EQ (at (1, y), 255);
    }

    EXPECT_EQ (at (2, 0), 0);
    EXPECT_EQ (at (2, 7), 255);
    EXPECT_EQ (at (5, 6), 0);
    EXPECT_EQ (at (5, 7), 255);
}

TEST (ColumnCoverage, ScaledPathsAndRepeatedUseGiveTheSameLevels)
{
    const auto shape = polygon ({ { 0.5f, 0.25f }, { 5.5f, 1.75f }, { 4.0f, 3.5f }, { 1.0f, 3.0f } });
    VHRNq_ColumnCoverage scaled;
    scaled.setSize (12, 8);

    // Twice the size on a grid of twice the density, and again after another
    // path, so nothing of the first use is left behind.
    scaled.setPath (shape, juce::AffineTransform::scale (2.0f));
    const auto first = [&] { std::vector<int> v; for (int y = 0; y < 8; ++y) for (int x = 0; x < 12; ++x) v.push_back (scaled.getLevel (x, y)); return v; }();

    scaled.setPath (polygon ({ { 0.0f, 0.0f }, { 12.0f, 0.0f }, { 12.0f, 8.0f } }), {});
    scaled.setPath (shape, juce::AffineTransform::scale (2.0f));
    const auto again = [&] { std::vector<int> v; for (int y = 0; y < 8; ++y) for (int x = 0; x < 12; ++x) v.push_back (scaled.getLevel (x, y)); return v; }();

    auto big = shape;
    big.applyTransform (juce::AffineTransform::scale (2.0f));

    EXPECT_EQ (first, again);
    EXPECT_EQ (first, levelsOf (big));

    scaled.clear();

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ (scaled.getLevel (x, y), 0);
}
