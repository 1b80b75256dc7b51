/*
 * Checks which part of the chart is darkened while one filter band is auditioned, and how that
 * shading fades in and out. Parameters and the audition mode are written through the registry of a
 * chart window, and the tests then read the overlay node directly: its two paths for the region,
 * its two opacities for the fade and its visibility. Shading appears only while the auditing
 * option is on, so each test switches that on before it expects any. Fades move only when a test
 * advances them, which keeps the timings exact.
 */
#include <gtest/gtest.h>

#include "ChartWindow.h"

using namespace ParamData;

namespace
{
/** The overlay on the fixture's chart: 1200 pixels for 10 Hz … 100 kHz, 300 a decade. */
struct AuditionOverlay : ::testing::Test
{
    // Must stay the first member: registry and overlay are bound to parts of this window, and
    // members are initialised in the order of their declaration.
    qvtest::ChartWindow chart { qvtest::ChartWindow::Axes { 1200, 400 }, false };
    HRNqParamsManager& registry = chart.registry();
    AuditionGraphNode& overlay = *chart.panel().auditionNode;

    void audition (int mode)    { registry.setNonAutomatableParamValue (nullptr, filterAudition, mode); }

    // Both probes look at y 200, half the height of the 400-pixel chart, so a region is judged by
    // its columns alone.
    bool isDarkened (float x) const     { return overlay.firstPath.contains (x, 200.0f); }
    bool isEdge (float x) const         { return overlay.secondPath.contains (x, 200.0f); }

    /** Darkened exactly left of from and from to on (either may be absent), with
        the edge lines straddling each boundary. */
    void expectRegion (const char* name, std::optional<int> below, std::optional<int> above)
    {
        for (int x = 0; x < 1200; x += 2)
        {
            // The centre of the pixel is probed, so that no sample falls on a boundary, where the
            // answer of a path would be ambiguous.
            const auto px = (float) x + 0.5f;
            const auto dark = (below && x < *below) || (above && x >= *above);
            EXPECT_EQ (isDarkened (px), dark) << name << ", column " << x;
        }

        // An edge line has to cover half a pixel on both sides of its boundary; one drawn wholly
        // inside or outside the dark part fails.
        for (auto edge : { below, above })
            if (edge)
                EXPECT_TRUE (isEdge ((float) *edge - 0.5f) && isEdge ((float) *edge + 0.5f)) << name << ", edge " << *edge;
    }
};
} // namespace

//==============================================================================
TEST_F (AuditionOverlay, DarkensWhatIsNotHeardForEachBand)
{
    // Column of f: round (300 log10 (f / 10)); LO offsets 1200 / 7, HI CUT 1200 / 8,
    // HI BOOST (CURVE / 10 + 1) × 1200 / 8.
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, float>> params;
        int mode;
        std::optional<int> clearFrom, clearTo;     ///< heard columns: darkened below the first, from the second on
    };

    // For HI BOOST at 8 kHz the column is 300 log10 (800) = 871. Curve 10 gives (10 / 10 + 1) ×
    // 150 = 300 pixels to each side, so columns 571 to 1170 stay clear; curve 0 halves that to
    // 150. An empty side means nothing is darkened there.
    const std::vector<Row> rows {
        { "HPF at 100 Hz", { { hpfFrequency, 100 } }, auditionHpf, {}, 300 },
        { "HPF at 250 Hz", { { hpfFrequency, 250 } }, auditionHpf, {}, 419 },
        { "LPF at 1 kHz", { { lpfFrequency, 1000 } }, auditionLpf, 600, {} },
        { "LO BOOST at 60 Hz", { { loHz, 2 } }, auditionLoBoost, {}, 233 + 171 },
        { "LO CUT at 20 Hz", { { loHz, 0 } }, auditionLoCut, {}, 90 + 171 },
        { "HI BOOST at 8 kHz, curve 10", { { hiBoostKHz, 4 }, { hiBoostCurve, 10 } }, auditionHiBoost, 871 - 300, 871 + 300 },
        { "HI BOOST at 8 kHz, curve 0", { { hiBoostKHz, 4 }, { hiBoostCurve, 0 } }, auditionHiBoost, 871 - 150, 871 + 150 },
        { "HI BOOST at 3 kHz, curve 5", { { hiBoostKHz, 0 }, { hiBoostCurve, 5 } }, auditionHiBoost, 743 - 225, 743 + 225 },
        { "HI CUT at 10 kHz", { { hiCutKHz, 1 } }, auditionHiCut, 900 - 150, {} },
        { "HI CUT at 5 kHz", { { hiCutKHz, 0 } }, auditionHiCut, 810 - 150, {} },
    };

    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);

    for (auto& row : rows)
    {
        // The audition ends before the parameters change, so each region comes from starting an
        // audition on values already set. The next test covers changes during one.
        audition (auditionNone);

        for (auto [id, value] : row.params)
            registry.setParamValue (nullptr, id, value);

        audition (row.mode);
        expectRegion (row.name, row.clearFrom, row.clearTo);
    }
}

TEST_F (AuditionOverlay, TheRegionFollowsTheAuditionedBandsParametersAtOnce)
{
    struct Row { const char* name; int mode; int id; float value; std::optional<int> clearFrom, clearTo; };

    // The rows build on each other and must keep their order. The switch to 12 kHz expects 924 ±
    // 300 because the row before left the curve at 10, and the last row expects 600 because the
    // first left HPF at 1 kHz: moving LPF must not disturb the region of HPF.
    const std::vector<Row> rows {
        { "HPF moved to 1 kHz", auditionHpf, hpfFrequency, 1000, {}, 600 },
        { "LPF moved to 10 kHz", auditionLpf, lpfFrequency, 10000, 900, {} },
        { "LO Hz switched to 100 Hz", auditionLoCut, loHz, 3, {}, 300 + 171 },
        { "HI BOOST curve widened to 10", auditionHiBoost, hiBoostCurve, 10, 871 - 300, 871 + 300 },
        { "HI BOOST switched to 12 kHz", auditionHiBoost, hiBoostKHz, 6, 924 - 300, 924 + 300 },
        { "HI CUT switched to 20 kHz", auditionHiCut, hiCutKHz, 2, 990 - 150, {} },
        { "LPF moved while HPF is auditioned", auditionHpf, lpfFrequency, 2000, {}, 600 },
    };

    registry.setParamValue (nullptr, hpfFrequency, 20);
    registry.setParamValue (nullptr, lpfFrequency, 20000);
    registry.setParamValue (nullptr, loHz, 0);
    registry.setParamValue (nullptr, hiBoostKHz, 4);
    registry.setParamValue (nullptr, hiBoostCurve, 0);
    registry.setParamValue (nullptr, hiCutKHz, 0);
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);

    for (auto& row : rows)
    {
        audition (row.mode);
        registry.setParamValue (nullptr, row.id, row.value);
        expectRegion (row.name, row.clearFrom, row.clearTo);
    }
}

TEST_F (AuditionOverlay, FadesInAndOutOver250MsAndHidesWhenDone)
{
    registry.setParamValue (nullptr, hpfFrequency, 100);
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    ASSERT_FALSE (overlay.isVisible());

    audition (auditionHpf);
    EXPECT_TRUE (overlay.isVisible());
    chart.advanceFades (125);
    // Half of the 250 ms has passed, so both opacities are halfway to their ends: 0.65 / 2 for the
    // fill and 1 / 2 for the line.
    EXPECT_NEAR (overlay.fill.value, 0.325f, 0.005f);
    EXPECT_NEAR (overlay.line.value, 0.5f, 0.005f);

    // A second change during the fade gives it its full 250 ms again.
    audition (auditionLpf);
    // By now 325 ms have passed since the first audition, so a fade that had not restarted would
    // be over. The next 60 ms bring the second one to 260 ms, just past its end.
    chart.advanceFades (200);
    EXPECT_TRUE (overlay.pump.isRunning());
    chart.advanceFades (60);
    EXPECT_FALSE (overlay.pump.isRunning());
    EXPECT_FLOAT_EQ (overlay.fill.value, 0.65f);
    EXPECT_FLOAT_EQ (overlay.line.value, 1.0f);

    audition (auditionNone);
    chart.advanceFades (125);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_NEAR (overlay.fill.value, 0.325f, 0.005f);
    chart.advanceFades (130);
    EXPECT_FLOAT_EQ (overlay.fill.value, 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (AuditionOverlay, SwitchingAuditingOffEndsTheAuditionAndStopsListening)
{
    registry.setParamValue (nullptr, hiCutKHz, 1);
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    audition (auditionHiCut);
    chart.advanceFades (300);
    ASSERT_FLOAT_EQ (overlay.fill.value, 0.65f);

    // Nothing here writes the audition mode itself: switching the option off has to reset it to
    // none.
    registry.setNonAutomatableParamValue (nullptr, auditingOption, false);
    EXPECT_EQ ((int) registry.getNonAutomatableParamValue (filterAudition), (int) auditionNone);
    chart.advanceFades (300);
    EXPECT_FALSE (overlay.isVisible());

    audition (auditionHpf);
    chart.advanceFades (300);
    EXPECT_FALSE (overlay.isVisible()) << "an audition while the option is off shows nothing";

    // On again: the audition already set is shown at once.
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.auditionMode.load(), (int) auditionHpf);
}
