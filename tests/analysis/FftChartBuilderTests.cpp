#include <gtest/gtest.h>

#include "AnalyserTestRig.h"
#include "CallTrap.h"
#include "FakeClock.h"

#include <cmath>
#include <numeric>

using juce::QvFftChartBuilder;

namespace
{
// Three weeks of uptime: a float clock would step in units of 128 ms here.
constexpr double weeksOfUptimeMs = 3.0 * 7.0 * 24.0 * 3600.0 * 1000.0;

/**
    A chart builder on an engine that is never prepared, laid out as the
    analyser view lays it out, with a clock the test moves.
*/
struct Chart
{
    explicit Chart (int rate = 48000, int fftSize = 2048, float width = 1000.0f, float height = 300.0f, int curves = 2)
    {
        layout (rate, fftSize, width, height, curves);
    }

    void layout (int rate, int newFftSize, float width, float height, int curves)
    {
        fftSize = newFftSize;
        builder.setFrequencyRange (10.0f, 35000.0f);
        builder.chartWidth = width;
        builder.chartHeight = height;
        builder.updateBounds();
        builder.prepareToDraw (rate, fftSize, curves);
        builder.curveActive.assign ((size_t) curves, true);
        builder.remapBinPointsXs();
        builder.remapNeeded = false;
    }

    /** A frame with every bin of every curve on the given row. */
    QvFftChartBuilder::Frame flatFrame (float row) const
    {
        QvFftChartBuilder::Frame frame;

        for (int c = 0; c < builder.numCurves; ++c)
        {
            frame.emplace_back (1, 2 * juce::jmax (1, fftSize));
            frame.back().clear();
            juce::FloatVectorOperations::fill (frame.back().getWritePointer (0), row, frame.back().getNumSamples());
        }

        return frame;
    }

    /** One display refresh, periodMs after the previous one. */
    void draw (const QvFftChartBuilder::Frame& frame, double periodMs)
    {
        clock.advance (periodMs);
        builder.drawFunction (frame);
    }

    /** The row shown in the column at x (curve 0). */
    float shownAt (int x) const
    {
        const auto j = (size_t) (x - builder.columnXs.front());
        return builder.columnPoints[0][j].y;
    }

    /** Index of the first FFT bin that bin point i gathers. */
    int firstBinOf (int i) const
    {
        return std::accumulate (builder.binCounts.begin() + builder.extrapolationCount,
                                builder.binCounts.begin() + i, 0);
    }

    juce::QvFftProcessor engine;
    qvtest::FakeClock clock { weeksOfUptimeMs };
    QvFftChartBuilder builder { engine, clock.source() };
    int fftSize = 0;
};

/** The vertices of a path, in order: (x, y, kind) with kind 0 move, 1 line, 2 close. */
struct Vertex { float x, y; int kind; };

std::vector<Vertex> verticesOf (const juce::Path& path)
{
    std::vector<Vertex> vertices;

    for (juce::Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: vertices.push_back ({ it.x1, it.y1, 0 }); break;
            case juce::Path::Iterator::lineTo:          vertices.push_back ({ it.x1, it.y1, 1 }); break;
            case juce::Path::Iterator::closePath:       vertices.push_back ({ 0.0f, 0.0f, 2 }); break;
            default:                                    ADD_FAILURE() << "curved segment in a chart path"; break;
        }
    }

    return vertices;
}

//==============================================================================
TEST (FftChartBuilder, GeometryMatchesTheAxisForATableOfSizesAndWidths)
{
    for (const auto rate : { 44100, 48000, 96000 })
        for (const auto fftSize : { 256, 2048, 8192, 65536 })
            for (const auto width : { 300.0f, 1000.0f, 1600.0f })
            {
                SCOPED_TRACE (::testing::Message() << rate << " Hz, FFT " << fftSize << ", " << width << " px");
                Chart chart (rate, fftSize, width);
                const auto& b = chart.builder;

                EXPECT_EQ (b.numBins.load(), (juce::uint64) (fftSize / 2 + 2));
                EXPECT_EQ (b.numColumns.load(), (juce::uint64) width + 3);
                EXPECT_EQ (b.columnXs.front(), -1);
                EXPECT_EQ (b.columnXs.back(), (int) width + 1);
                EXPECT_FLOAT_EQ (b.binWidthHz, (float) rate / (float) fftSize);
                EXPECT_NEAR (b.xScale, width / std::log (3500.0), 1e-3);

                // The in-use points gather every bin below Nyquist exactly once.
                ASSERT_LE (b.binPointCount, (int) b.numBins);
                ASSERT_EQ (b.binCounts.size(), (size_t) b.numBins);
                const auto gathered = std::accumulate (b.binCounts.begin(), b.binCounts.begin() + b.binPointCount, 0);
                EXPECT_EQ (gathered, fftSize / 2);

                const auto& points = b.binPoints[0];
                ASSERT_EQ (points.size(), (size_t) b.numBins);

                for (int i = 0; i < b.binPointCount; ++i)
                {
                    EXPECT_EQ (b.binCounts[(size_t) i] == 0, i < b.extrapolationCount) << i;

                    if (i > 0)
                        ASSERT_LT (points[(size_t) i - 1].x, points[(size_t) i].x) << i;

                    // A resolved point lies on the column of its first bin (bin 0 at half a bin).
                    if (i >= b.extrapolationCount)
                    {
                        const auto bin = chart.firstBinOf (i);
                        const auto hz = (bin == 0 ? 0.5 : (double) bin) * rate / fftSize;
                        EXPECT_NEAR (points[(size_t) i].x, std::log (hz / 10.0) * b.xScale, 0.5 + 1e-3) << i;
                    }
                }

                // Both curves share the columns.
                for (int i = 0; i < b.binPointCount; ++i)
                    ASSERT_EQ (b.binPoints[1][(size_t) i].x, points[(size_t) i].x);
            }
}

TEST (FftChartBuilder, KnownPositionsOfTheAnalyserAxis)
{
    Chart chart (48000, 2048, 1000.0f, 300.0f);
    const auto& b = chart.builder;

    EXPECT_NEAR (b.xScale, 122.541f, 0.001f);
    EXPECT_FLOAT_EQ (b.binWidthHz, 23.4375f);
    EXPECT_EQ (b.numBins.load(), 1026u);

    // Two extrapolation points, then bin 0 at half a bin and bin 1.
    ASSERT_EQ (b.extrapolationCount, 2);
    const auto& p = b.binPoints[0];
    EXPECT_EQ (p[0].x, -21);
    EXPECT_EQ (p[1].x, -11);
    EXPECT_EQ (p[2].x, 19);
    EXPECT_EQ (p[3].x, 104);

    // The floor: 1 dB below the range and 20 pixels lower; tilt lowers it further.
    EXPECT_NEAR (b.floorY.load(), 323.333f, 0.001f);
    chart.builder.setTilt (3.0f);
    EXPECT_NEAR (b.floorY.load(), 523.333f, 0.001f);

    // An area of width 500 has 503 columns, from x -1 to 501.
    Chart narrow (48000, 2048, 500.0f, 300.0f);
    EXPECT_EQ (narrow.builder.numColumns.load(), 503u);
    EXPECT_EQ (narrow.builder.columnXs.front(), -1);
    EXPECT_EQ (narrow.builder.columnXs.back(), 501);
}

TEST (FftChartBuilder, FallRateFollowsTheSpeedWithinItsRange)
{
    struct Case { float speed, rate; };
    const Case cases[] = {
        { 1.0f,  0.0046154f },
        { 0.75f, 0.0027721f },
        { 0.0f,  0.00039216f },
        { 2.0f,  0.0046154f },      // beyond the range: as fast as it goes
        { -1.0f, 0.00039216f },     // a negative rate would move away from the signal
    };

    Chart chart;

    for (const auto& c : cases)
    {
        chart.builder.setFallSpeed (c.speed);
        EXPECT_NEAR (chart.builder.fallRate, c.rate, c.rate * 1e-4f) << c.speed;
    }

    chart.builder.setFallSpeed (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (chart.builder.fallRate, 0.00039216f, 1e-7f);
}

//==============================================================================
TEST (FftChartBuilder, EachBinPointShowsItsLoudestBin)
{
    Chart chart;
    auto& b = chart.builder;

    int point = -1;

    for (int i = b.extrapolationCount; i < b.binPointCount && point < 0; ++i)
        if (b.binCounts[(size_t) i] == 3)
            point = i;

    ASSERT_GE (point, 0);

    auto frame = chart.flatFrame (250.0f);
    auto* rows = frame[0].getWritePointer (0) + chart.firstBinOf (point);
    rows[0] = 210.0f;
    rows[1] = 180.0f;
    rows[2] = 195.0f;

    chart.draw (frame, 16.0);
    EXPECT_EQ (b.binPoints[0][(size_t) point].y, 180.0f);
    EXPECT_EQ (b.binPoints[1][(size_t) point].y, 250.0f);
}

TEST (FftChartBuilder, CurveRunsOnStraightBelowTheFirstBinAndThroughEveryPoint)
{
    Chart chart;
    auto& b = chart.builder;

    // Hold shows the first draw's values exactly, as every column starts on the floor.
    b.setFreeze (true);

    auto frame = chart.flatFrame (120.0f);
    frame[0].setSample (0, 0, 150.0f);      // bin 0, at column 19; bin 1 (column 104) stays 120

    chart.draw (frame, 16.0);

    const auto& p = b.binPoints[0];
    EXPECT_NEAR (p[1].y, 160.588f, 0.001f);
    EXPECT_NEAR (p[0].y, 164.118f, 0.001f);

    // A column on a bin point takes that point's row.
    EXPECT_EQ (chart.shownAt (19), 150.0f);
    EXPECT_EQ (chart.shownAt (104), 120.0f);

    // Between points the curve stays near the straight line through them.
    for (int x = 20; x < 104; ++x)
    {
        const auto straight = 150.0f - 30.0f * (float) (x - 19) / 85.0f;
        EXPECT_NEAR (chart.shownAt (x), straight, 6.0f) << x;
    }

    // From the first column (left of bin 0) to the last bin point nothing is
    // left on the floor; the columns beyond keep what they showed.
    const auto lastX = p[(size_t) b.binPointCount - 1].x;

    for (int x = -1; x <= 1001; ++x)
    {
        if (x <= lastX)
            ASSERT_LT (chart.shownAt (x), 200.0f) << x;
        else
            ASSERT_EQ (chart.shownAt (x), b.floorY.load()) << x;
    }
}

TEST (FftChartBuilder, CollinearEvenlySpacedPointsInterpolateOnTheirLine)
{
    Chart chart;
    auto& b = chart.builder;
    b.setFreeze (true);

    // Five points 10 columns apart, each gathering one bin.
    b.extrapolationCount = 0;
    b.binPointCount = 5;

    for (int i = 0; i < 5; ++i)
    {
        b.binPoints[0][(size_t) i].x = 100 + 10 * i;
        b.binCounts[(size_t) i] = 1;
    }

    auto frame = chart.flatFrame (0.0f);

    for (int i = 0; i < 5; ++i)
        frame[0].setSample (0, i, 200.0f - 3.0f * (float) (10 * i));

    chart.draw (frame, 16.0);

    // Segments between points 1 .. 3 have a neighbour on both sides.
    for (int x = 110; x <= 130; ++x)
        EXPECT_NEAR (chart.shownAt (x), 200.0f - 3.0f * (float) (x - 100), 1e-3f) << x;
}

TEST (FftChartBuilder, PathIsClosedFarBelowTheChart)
{
    Chart chart;
    auto& b = chart.builder;
    chart.draw (chart.flatFrame (100.0f), 16.0);

    const auto vertices = verticesOf (b.paths[0]);
    const auto floor = b.floorY.load();
    ASSERT_GE (vertices.size(), 6u);

    EXPECT_EQ (vertices.front().kind, 0);
    EXPECT_FLOAT_EQ (vertices.front().x, -1.0f);
    EXPECT_FLOAT_EQ (vertices.front().y, 2.1f * floor);

    // The last column drawn, then one column right, down, back left and closed.
    const auto n = vertices.size();
    const auto& end = vertices[n - 5];
    EXPECT_FLOAT_EQ (vertices[n - 4].x, end.x + 1.0f);
    EXPECT_FLOAT_EQ (vertices[n - 4].y, end.y);
    EXPECT_FLOAT_EQ (vertices[n - 3].x, end.x);
    EXPECT_FLOAT_EQ (vertices[n - 3].y, 2.1f * floor);
    EXPECT_FLOAT_EQ (vertices[n - 2].x, -1.0f);
    EXPECT_FLOAT_EQ (vertices[n - 2].y, 2.1f * floor);
    EXPECT_EQ (vertices[n - 1].kind, 2);

    // One vertex per column up to the last bin point (bin 1023 at 23.98 kHz).
    const auto lastPointX = b.binPoints[0][(size_t) b.binPointCount - 1].x;
    EXPECT_EQ ((int) end.x, lastPointX);
    EXPECT_EQ (n, (size_t) (lastPointX + 2) + 5);
}

TEST (FftChartBuilder, TiltTurnsTheCurveAboutOneKilohertz)
{
    Chart chart;
    auto& b = chart.builder;
    EXPECT_TRUE (b.tiltTransform.isIdentity());

    b.setTilt (3.0f);
    b.setFreeze (true);
    chart.draw (chart.flatFrame (100.0f), 16.0);

    const auto pxPerDb = 300.0f / 90.0f;
    const auto octave = b.xScale * std::log (2.0f);
    const auto oneKhz = juce::roundToInt (b.xScale * std::log (100.0f));
    ASSERT_EQ (oneKhz, 564);

    const auto rowAt = [&] (float x)
    {
        for (const auto& v : verticesOf (b.paths[0]))
            if (v.kind == 1 && std::abs (v.x - x) < 0.01f)
                return v.y;

        ADD_FAILURE() << "no vertex at " << x;
        return 0.0f;
    };

    // The shown values themselves stay untilted; only the path is turned.
    EXPECT_FLOAT_EQ (chart.shownAt (700), 100.0f);
    EXPECT_NEAR (rowAt (564.0f), 100.0f, 1e-3f);
    EXPECT_NEAR (rowAt (564.0f + std::round (octave)), 100.0f - 3.0f * pxPerDb * std::round (octave) / octave, 1e-3f);
    EXPECT_NEAR (rowAt (564.0f - std::round (octave)), 100.0f + 3.0f * pxPerDb * std::round (octave) / octave, 1e-3f);
}

//==============================================================================
TEST (FftChartBuilder, RiseHalvesTheGapPerDrawAtAnyRefreshRate)
{
    for (const auto hz : { 30.0, 60.0, 120.0 })
    {
        SCOPED_TRACE (::testing::Message() << hz << " Hz");
        Chart chart;
        const auto floor = chart.builder.floorY.load();
        const auto frame = chart.flatFrame (100.0f);

        for (int n = 1; n <= 4; ++n)
        {
            chart.draw (frame, 1000.0 / hz);
            EXPECT_NEAR (chart.shownAt (500), 100.0f + (floor - 100.0f) * std::pow (0.5f, (float) n), 1e-3f) << n;
        }
    }
}

TEST (FftChartBuilder, FallTakesTheSameTimeAtEveryRefreshRate)
{
    struct Case { float speed; double seconds; };

    for (const auto c : { Case { 1.0f, 0.25 }, Case { 0.5f, 0.5 }, Case { 0.0f, 1.0 } })
    {
        std::vector<float> remaining;

        for (const auto hz : { 30.0, 60.0, 120.0 })
        {
            SCOPED_TRACE (::testing::Message() << "speed " << c.speed << ", " << hz << " Hz");
            Chart chart;
            chart.builder.setFallSpeed (c.speed);
            const auto loud = chart.flatFrame (100.0f);
            const auto quiet = chart.flatFrame (200.0f);

            for (int n = 0; n < 40; ++n)
                chart.draw (loud, 1000.0 / hz);

            ASSERT_NEAR (chart.shownAt (500), 100.0f, 1e-3f);

            // The clock reads weeks of uptime, yet every period is seen whole.
            const auto draws = juce::roundToInt (c.seconds * hz);

            for (int n = 0; n < draws; ++n)
            {
                chart.draw (quiet, 1000.0 / hz);
                ASSERT_NEAR (chart.builder.elapsedMs, 1000.0 / hz, 1e-6);
            }

            remaining.push_back ((200.0f - chart.shownAt (500)) / 100.0f);

            // The gap shrinks by the share elapsed x rate per draw, about
            // exp (-rate x time) overall; fewer, larger steps fall a little faster.
            const auto expected = std::exp (-chart.builder.fallRate * (float) c.seconds * 1000.0f);
            EXPECT_NEAR (remaining.back(), expected, 0.2f * expected);
        }

        EXPECT_NEAR (remaining[0], remaining[2], 0.2f * remaining[2]);
    }

    // One draw of 16.667 ms at speed 1 closes 1/13 of the gap.
    Chart chart;
    chart.builder.resetCurves();
    chart.draw (chart.flatFrame (100.0f), 0.0);

    for (int n = 0; n < 30; ++n)
        chart.draw (chart.flatFrame (100.0f), 0.0);

    chart.draw (chart.flatFrame (200.0f), 16.667);
    EXPECT_NEAR (chart.shownAt (500), 107.69f, 0.01f);
}

TEST (FftChartBuilder, LongPauseBetweenDrawsNeverOvershoots)
{
    Chart chart;
    chart.builder.resetCurves();

    for (int n = 0; n < 30; ++n)
        chart.draw (chart.flatFrame (100.0f), 16.0);

    // Half a second at speed 1 is more than the whole gap's share.
    chart.draw (chart.flatFrame (200.0f), 500.0);
    EXPECT_FLOAT_EQ (chart.shownAt (500), 200.0f);
}

TEST (FftChartBuilder, FreezeHoldsPeaksUntilReleased)
{
    for (const auto hz : { 30.0, 60.0, 120.0 })
    {
        SCOPED_TRACE (::testing::Message() << hz << " Hz");
        Chart chart;
        const auto period = 1000.0 / hz;

        chart.builder.setFreeze (true);
        chart.draw (chart.flatFrame (120.0f), period);
        EXPECT_FLOAT_EQ (chart.shownAt (500), 120.0f);

        // Quieter input for two seconds: the peak stays.
        for (int n = 0; n < juce::roundToInt (2.0 * hz); ++n)
            chart.draw (chart.flatFrame (150.0f), period);

        EXPECT_FLOAT_EQ (chart.shownAt (500), 120.0f);

        // Louder input is taken at once.
        chart.draw (chart.flatFrame (90.0f), period);
        EXPECT_FLOAT_EQ (chart.shownAt (500), 90.0f);

        // Released, the held peak falls again.
        chart.builder.setFreeze (false);
        chart.draw (chart.flatFrame (150.0f), period);
        EXPECT_GT (chart.shownAt (500), 90.0f);
        EXPECT_LT (chart.shownAt (500), 150.0f);
    }
}

TEST (FftChartBuilder, HeldPeaksKeepTheirLevelsWhenTheRangeOrTiltChanges)
{
    // 300 rows for -90 .. 0 dB: a peak of -30 dB on row 100.
    struct Row { const char* change; std::function<void (QvFftChartBuilder&)> apply; float expectedRow; };

    const Row rows[] = {
        { "range -60 .. 0 dB", [] (auto& b) { b.setLevelRange (-60.0f, 0.0f); }, 150.0f },
        { "range -120 .. 0 dB", [] (auto& b) { b.setLevelRange (-120.0f, 0.0f); }, 75.0f },
        { "tilt 3 dB/oct", [] (auto& b) { b.setTilt (3.0f); }, 100.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.change);
        Chart chart;
        chart.builder.setFreeze (true);
        chart.draw (chart.flatFrame (100.0f), 16.0);
        chart.draw (chart.flatFrame (chart.builder.floorY), 16.0);

        // A column that still rests on the floor stays there.
        for (auto& point : chart.builder.columnPoints[1])
            point.y = chart.builder.floorY;

        row.apply (chart.builder);
        chart.draw (chart.flatFrame (chart.builder.floorY), 16.0);

        EXPECT_NEAR (chart.shownAt (500), row.expectedRow, 0.01f);
        EXPECT_EQ (chart.builder.columnPoints[1][500].y, chart.builder.floorY.load());
    }
}

TEST (FftChartBuilder, ResizeAndResetRestartTheCurvesFromTheFloor)
{
    Chart chart;
    auto& b = chart.builder;

    for (int n = 0; n < 20; ++n)
        chart.draw (chart.flatFrame (100.0f), 16.0);

    b.chartWidth = 800.0f;
    b.updateBounds();
    EXPECT_EQ (b.columnPoints[0].size(), 803u);

    for (const auto& point : b.columnPoints[1])
        ASSERT_EQ (point.y, b.floorY.load());

    for (int n = 0; n < 20; ++n)
        chart.draw (chart.flatFrame (100.0f), 16.0);

    chart.clock.advance (5000.0);
    b.resetCurves();
    EXPECT_TRUE (b.paths[0].isEmpty());
    EXPECT_EQ (b.lastDrawTimeMs, chart.clock.nowMs);
    EXPECT_EQ (b.elapsedMs, 0.0);

    for (const auto& point : b.columnPoints[0])
        ASSERT_EQ (point.y, b.floorY.load());

    // The first draw after a reset sees only the time since the reset.
    chart.draw (chart.flatFrame (100.0f), 16.0);
    EXPECT_EQ (b.elapsedMs, 16.0);
}

TEST (FftChartBuilder, InactiveOrMissingCurvesKeepTheirPaths)
{
    Chart chart;
    auto& b = chart.builder;
    chart.draw (chart.flatFrame (100.0f), 16.0);
    const auto before = b.paths[1];

    b.curveActive[1] = false;
    chart.draw (chart.flatFrame (50.0f), 16.0);
    EXPECT_EQ (b.paths[1], before);
    EXPECT_NE (b.paths[0], before);

    // A frame with fewer curves, or too few bins, leaves those curves alone.
    b.curveActive[1] = true;
    auto frame = chart.flatFrame (50.0f);
    frame.pop_back();
    chart.draw (frame, 16.0);
    EXPECT_EQ (b.paths[1], before);

    frame.emplace_back (1, 100);
    frame.back().clear();
    chart.draw (frame, 16.0);
    EXPECT_EQ (b.paths[1], before);

    // Without curves a draw only moves the clock.
    b.prepareToDraw (48000, 2048, 0);
    chart.draw ({}, 20.0);
    EXPECT_EQ (b.elapsedMs, 20.0);
    EXPECT_TRUE (b.paths.empty());
}

TEST (FftChartBuilder, EveryBinWithItsOwnPointDrawsTheLastSegmentInRange)
{
    // FFT 64 on a wide chart: every bin has a column of its own and both
    // extrapolation points are used, so no list entry follows the last point.
    Chart chart (48000, 64, 1600.0f);
    auto& b = chart.builder;
    ASSERT_EQ (b.binPointCount, (int) b.numBins);

    b.setFreeze (true);
    auto frame = chart.flatFrame (100.0f);
    frame[0].setSample (0, 31, 110.0f);
    chart.draw (frame, 16.0);

    const auto& last = b.binPoints[0][(size_t) b.binPointCount - 1];
    const auto& previous = b.binPoints[0][(size_t) b.binPointCount - 2];
    ASSERT_EQ (last.y, 110.0f);
    EXPECT_EQ (chart.shownAt (last.x), 110.0f);

    for (int x = previous.x + 1; x < last.x; ++x)
    {
        EXPECT_TRUE (std::isfinite (chart.shownAt (x))) << x;
        EXPECT_GT (chart.shownAt (x), 99.0f) << x;
        EXPECT_LT (chart.shownAt (x), 111.0f) << x;
    }
}

TEST (FftChartBuilder, DegenerateSizesAndRangesDrawSafely)
{
    // Tiny FFT sizes, including one with no bin besides DC.
    for (const auto fftSize : { 1, 2, 4 })
    {
        SCOPED_TRACE (fftSize);
        Chart chart (48000, fftSize);
        chart.draw (chart.flatFrame (100.0f), 16.0);
        EXPECT_TRUE (chart.builder.paths[0].getBounds().isFinite());
    }

    Chart chart;
    auto& b = chart.builder;
    const auto xScale = b.xScale;

    // Frequency ranges a logarithmic axis cannot show are refused.
    for (const auto range : { std::pair (0.0f, 35000.0f), std::pair (-5.0f, 100.0f), std::pair (100.0f, 100.0f),
                              std::pair (std::nanf (""), 100.0f), std::pair (10.0f, INFINITY) })
    {
        b.setFrequencyRange (range.first, range.second);
        EXPECT_EQ (b.minFrequency, 10.0f);
        EXPECT_EQ (b.maxFrequency, 35000.0f);
        EXPECT_EQ (b.xScale, xScale);
    }

    // An empty level range (a zoom of 0) keeps a span of 1 dB.
    b.setLevelRange (0.0f, 0.0f);
    EXPECT_EQ (b.topDb.load(), 0.0f);
    EXPECT_EQ (b.bottomDb.load(), -1.0f);
    EXPECT_TRUE (std::isfinite (b.floorY.load()));

    b.setLevelRange (-40.0f, -60.0f);
    EXPECT_EQ (b.bottomDb.load(), -61.0f);

    b.setLevelRange (std::nanf (""), 0.0f);
    EXPECT_EQ (b.bottomDb.load(), -61.0f);

    // Written directly, an empty range still gives a finite floor and tilt.
    b.bottomDb = 0.0f;
    b.topDb = 0.0f;
    b.setTilt (2.0f);
    b.updateBounds();
    EXPECT_TRUE (std::isfinite (b.floorY.load()));
    EXPECT_TRUE (juce::Point<float> (100.0f, 100.0f).transformedBy (b.tiltTransform).isFinite());

    b.setTilt (std::nanf (""));
    EXPECT_EQ (b.tiltDbPerOctave, 2.0f);

    chart.draw (chart.flatFrame (100.0f), 16.0);
    EXPECT_TRUE (b.paths[0].getBounds().isFinite());
}

TEST (FftChartBuilder, SteadyDrawsNeitherAllocateNorLock)
{
    if (! qvtest::ScopedCallTrap::isAvailable())
        GTEST_SKIP() << "sanitizer build";

    Chart chart (48000, 8192, 1600.0f);
    chart.builder.setTilt (1.5f);
    const auto frame = chart.flatFrame (120.0f);
    chart.draw (frame, 8.0);

    qvtest::ScopedCallTrap trap;

    for (int n = 0; n < 20; ++n)
        chart.draw (frame, 8.0);

    EXPECT_EQ (trap.getCounts().allocations, 0);
    EXPECT_EQ (trap.getCounts().locks, 0);
}

//==============================================================================
TEST (FftChartBuilder, SpectrumFromTheEngineBecomesItsScreenPath)
{
    qvtest::EngineRig rig;
    qvtest::FakeClock clock { weeksOfUptimeMs };
    QvFftChartBuilder builder (rig.engine, clock.source());

    // What the analyser view does.
    builder.setFrequencyRange (10.0f, 35000.0f);
    builder.chartWidth = 1000.0f;
    builder.chartHeight = 300.0f;
    builder.updateBounds();
    ASSERT_EQ (rig.engine.getFftPathBuilder(), &builder);
    ASSERT_EQ (builder.numCurves, 2);
    EXPECT_EQ (builder.curveActive, (std::vector<bool> { true, true }));

    rig.engine.setAnalyserEnabled (true);
    ASSERT_TRUE (rig.settle());
    ASSERT_TRUE (rig.engine.isWorkerRunning());
    EXPECT_EQ (builder.numBins.load(), 1026u);

    // A half-scale sine on bin 100 (2343.75 Hz): -6 dB on row 20.
    ASSERT_TRUE (rig.freshFrame (qvtest::binSine (0.5, 100, 2048)));
    builder.setFreeze (true);
    clock.advance (16.0);
    builder.drawFunction (rig.engine.getGuiFrame());

    const auto sineX = juce::roundToInt (std::log (2343.75f / 10.0f) * builder.xScale);
    const auto& shown = builder.columnPoints[0];
    const auto loudest = std::min_element (shown.begin(), shown.end(),
                                           [] (auto& a, auto& b) { return a.y < b.y; });

    EXPECT_NEAR (loudest->x, (float) sineX, 1.0f);
    EXPECT_NEAR (loudest->y, 6.02f * 300.0f / 90.0f, 0.5f);
    EXPECT_TRUE (builder.paths[0].contains ((float) sineX, 30.0f));
    EXPECT_FALSE (builder.paths[0].contains ((float) sineX, 10.0f));
}
} // namespace
