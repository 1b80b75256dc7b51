/*
 * Checks that the plot's correction curve is the negated response of the unit, by computing the
 * same response from component values listed by hand. A settings table pairs knob positions with
 * those components; the fixture writes the knobs to the parameter registry, the plot turns them
 * into a curve, and a reference network built from the components supplies the expected dB. The
 * first tests call prepare and recalculate directly. The last one installs the plot in a running
 * engine and reads the correction back as the distance between two drawn spectra of the same
 * noise.
 */
#include <gtest/gtest.h>

#include "AnalyserTestRig.h"
#include "PassiveNetworkReference.h"
#include "analysis/VHRNq_FilterSpectralPlot.h"
#include "core/HRNqPluginInstance.h"

#include <cmath>
#include <map>

using namespace ParamData;

namespace
{
constexpr double nF = 1.0e-9;

/** A front-panel setting (ids 0..9; unset ids at their defaults) and the unit's
    component values it stands for (elements not listed: all knobs at 0). */
struct Setting
{
    const char* name;
    std::map<int, float> params;
    std::map<int, double> components;
};

// Elements 5, 8 and 12 are not listed here or in any setting, so they keep what initializeVarnel
// gives them.
const std::map<int, double> lowestComponents {
    { 0, 20001.0 }, { 1, 1.0 }, { 2, 15.0 * nF }, { 3, 0.185 }, { 4, 1.0 }, { 6, 2107.0 }, { 7, 1.0 },
    { 9, 127.0 * nF }, { 10, 1.0 }, { 11, 47.0 * nF }, { 13, 1000.0 * nF }, { 14, 1.0 }
};

// Tests pick rows 0, 6 and 12 by index, so new rows belong at the end. Elements 0 and 1 add up to
// 20002 in each row, and 6 and 7 to 2108, as they are two parts of one control. HI BOOST is
// continuous: element 1 is 1 + 1989 * 7.4 = 14719.6 in the last row. Other knobs snap to table
// steps, as with LO BOOST 7.96. In the out-of-range row, HI BOOST kHz at -3 expects the parts of
// position 9, and a NaN for LO CUT leaves its element at the lowest value.
const Setting settings[] = {
    { "everything at its lowest", {}, {} },
    { "LO BOOST 8", { { loBoost, 8.0f } }, { { 14, 6553.0 } } },
    { "LO BOOST 7.96, the same step", { { loBoost, 7.96f } }, { { 14, 6553.0 } } },
    { "LO BOOST 10 at 100 Hz", { { loBoost, 10.0f }, { loHz, 3.0f } }, { { 14, 19891.0 }, { 11, 7.8 * nF }, { 13, 150.0 * nF } } },
    { "LO CUT 10 at 30 Hz", { { loCut, 10.0f }, { loHz, 1.0f } }, { { 10, 198901.0 }, { 11, 22.0 * nF }, { 13, 470.0 * nF } } },
    { "LO CUT 5 at 60 Hz", { { loCut, 5.0f }, { loHz, 2.0f } }, { { 10, 39001.0 }, { 11, 10.0 * nF }, { 13, 220.0 * nF } } },
    { "HI BOOST 10 at 10 kHz, curve 5",
      { { hiBoost, 10.0f }, { hiBoostKHz, 5.0f }, { hiBoostCurve, 5.0f } },
      { { 0, 111.0 }, { 1, 19891.0 }, { 2, 2.858 * nF }, { 3, 0.089 }, { 4, 6553.0 } } },
    { "HI BOOST 5 at 28 kHz", { { hiBoost, 5.0f }, { hiBoostKHz, 9.0f } },
      { { 0, 10056.0 }, { 1, 9946.0 }, { 2, 1.0 * nF }, { 3, 0.032 } } },
    { "HI CUT 7.8 (nearer 7.9) at 10 kHz", { { hiCut, 7.8f }, { hiCutKHz, 1.0f } }, { { 6, 430.0 }, { 7, 1678.0 }, { 9, 44.0 * nF } } },
    { "HI CUT 9.9 (nearer 9.8) at 20 kHz", { { hiCut, 9.9f }, { hiCutKHz, 2.0f } }, { { 6, 40.0 }, { 7, 2068.0 }, { 9, 22.0 * nF } } },
    { "HI CUT 0.15, a tie, takes 0.3", { { hiCut, 0.15f } }, { { 6, 2029.0 }, { 7, 79.0 } } },
    { "values outside the tables",
      { { loHz, 7.0f }, { hiBoostKHz, -3.0f }, { hiCutKHz, 2.6f }, { loBoost, 12.0f }, { loCut, std::nanf ("") } },
      { { 11, 7.8 * nF }, { 13, 150.0 * nF }, { 2, 1.0 * nF }, { 3, 0.032 }, { 9, 22.0 * nF }, { 14, 19891.0 } } },
    { "every band at once, GAIN +3",
      { { loBoost, 5.0f }, { loCut, 3.0f }, { loHz, 1.0f }, { hiBoostCurve, 10.0f }, { hiBoost, 7.4f },
        { hiBoostKHz, 7.0f }, { hiCut, 4.4f }, { hiCutKHz, 0.0f }, { gain, 3.0f } },
      { { 14, 3901.0 }, { 10, 23401.0 }, { 11, 22.0 * nF }, { 13, 470.0 * nF }, { 4, 13027.0 },
        { 0, 5282.4 }, { 1, 14719.6 }, { 2, 1.322 * nF }, { 3, 0.075 }, { 6, 1171.0 }, { 7, 937.0 } } },
};

/** The correction in dB the unit's components call for at one angular
    frequency: the negated response computed straight from the impedances. */
struct ReferenceUnit
{
    explicit ReferenceUnit (const Setting& setting)
    {
        initializeVarnel (network);

        // The order matters: the base values go in first and the setting's own values overwrite
        // them.
        for (const auto* table : { &lowestComponents, &setting.components })
            for (const auto& [element, value] : *table)
                setComponentValue (&network[element], (float) value);

        // GAIN is no component of the network, so it is kept apart and added in dB.
        const auto g = setting.params.find (gain);
        gainDb = g == setting.params.end() ? 0.0 : g->second;
    }

    ~ReferenceUnit()                    { freeVarnel (network); }

    double correctionAt (double omega) const
    {
        // The correction undoes the unit, hence the minus sign. With a response of -0.022 dB and
        // GAIN +3 it is -(-0.022 + 3) = -2.978 dB.
        return -(20.0 * std::log10 (qvtest::referenceResponse (network, omega)) + gainDb);
    }

    CircuitElement network[varnelElementCount];
    double gainDb = 0.0;
};

struct PlotFixture : ::testing::Test
{
    void apply (const Setting& setting)
    {
        // Every parameter goes back to its default first, otherwise knobs turned by an earlier
        // setting would leak into this one.
        for (int id = engage; id <= gain; ++id)
            registry.setParamValue (nullptr, id, snapshotRowDefaults[id]);

        for (const auto& [id, value] : setting.params)
            registry.setParamValue (nullptr, id, value);
    }

    const float* curve (const VHRNq_FilterSpectralPlot& plot, int channel) const
    {
        // The blocks hold raw bytes that are read as floats, one per bin. The pointer goes stale
        // when the plot is prepared again with another size.
        return static_cast<const float*> (plot.magnitudes[(size_t) channel].getData());
    }

    const float* omegas (const VHRNq_FilterSpectralPlot& plot, int channel) const
    {
        return static_cast<const float*> (plot.frequencies[(size_t) channel].getData());
    }

    /** What the engine's worker does with a new plot: prepare, then compute. */
    static void prepareAndCompute (VHRNq_FilterSpectralPlot& plot, double rate, int fftSize, int channels)
    {
        plot.prepareToPlot (rate, fftSize, channels);
        plot.recalculatePlotGraph (plot.magnitudes, plot.frequencies);
    }

    // Must stay above the reference below: members are initialised in order of declaration, and
    // the registry belongs to this object.
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
};

using UnitCorrection = PlotFixture;

//==============================================================================
TEST_F (UnitCorrection, IsTheNegatedUnitResponsePlusGainForATableOfSettings)
{
    constexpr double rate = 48000.0;
    constexpr int fftSize = 4096;

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        apply (setting);

        VHRNq_FilterSpectralPlot plot (registry);
        prepareAndCompute (plot, rate, fftSize, 2);
        ASSERT_EQ (plot.numPlotPoints, fftSize);

        const ReferenceUnit unit (setting);

        for (int c = 0; c < 2; ++c)
        {
            ASSERT_EQ (plot.magnitudes[(size_t) c].getSize(), fftSize * sizeof (float));
            double worst = 0.0;
            int worstBin = 0;

            for (int bin = 1; bin < fftSize; ++bin)
            {
                // Points are 48000 / 4096 = 11.72 Hz apart and run up to almost the full sample
                // rate, not just to half of it.
                const auto hz = bin * rate / fftSize;

                // One point per bin, at the bin's angular frequency.
                ASSERT_NEAR (omegas (plot, c)[bin], juce::MathConstants<double>::twoPi * hz, 1e-6 * hz * 6.3);

                // The tight comparison covers 10 Hz to 40 kHz, which is bins 1 to 3413 here.
                if (hz < 10.0 || hz > 40000.0)
                    continue;

                // The reference is evaluated at the frequency the plot stored, so float rounding
                // of that frequency does not count as an error of the curve.
                const auto error = std::abs (curve (plot, c)[bin] - unit.correctionAt (omegas (plot, c)[bin]));

                if (! (error <= worst))
                {
                    worst = error;
                    worstBin = bin;
                }
            }

            EXPECT_LT (worst, 0.01) << "channel " << c << ", worst at " << worstBin * rate / fftSize << " Hz";
        }
    }
}

TEST_F (UnitCorrection, FlatUnitNeedsOnlyItsInsertionLossAndGainMovesTheWholeCurve)
{
    apply (settings[0]);
    VHRNq_FilterSpectralPlot plot (registry);
    prepareAndCompute (plot, 44100.0, 2048, 2);

    // A copy is needed because the recalculation further down overwrites the block in place.
    std::vector<float> flat (curve (plot, 0), curve (plot, 0) + 2048);

    for (int bin = 1; bin < 2048; bin += 7)
        EXPECT_NEAR (flat[(size_t) bin], 0.022f, 0.002f) << bin;

    // GAIN +3 dB on the unit: the correction takes 3 dB more off everywhere.
    registry.setParamValue (nullptr, gain, 3.0f);
    // A parameter change needs no new prepare: the bins stay the same and just their values are
    // computed again.
    plot.recalculatePlotGraph (plot.magnitudes, plot.frequencies);

    // Channel 1 is compared with the copy from channel 0, which also shows that both channels get
    // the same curve.
    for (int bin = 1; bin < 2048; ++bin)
        ASSERT_NEAR (curve (plot, 1)[bin], flat[(size_t) bin] - 3.0f, 1e-4f) << bin;
}

TEST_F (UnitCorrection, IsZeroEverywhereWhileTheUnitIsBypassed)
{
    apply (settings[6]);
    // With GAIN away from 0, a curve of zeros shows that bypass drops the gain as well as the
    // filters.
    registry.setParamValue (nullptr, gain, 5.0f);
    registry.setParamValue (nullptr, engage, 0.0f);

    VHRNq_FilterSpectralPlot plot (registry);
    prepareAndCompute (plot, 96000.0, 8192, 2);

    for (int c = 0; c < 2; ++c)
        for (int bin = 0; bin < 8192; ++bin)
            ASSERT_EQ (curve (plot, c)[bin], 0.0f) << c << ", " << bin;

    // Engaged again, the boost is corrected.
    registry.setParamValue (nullptr, engage, 1.0f);
    plot.recalculatePlotGraph (plot.magnitudes, plot.frequencies);
    // 10 kHz falls on bin 853.33, rounded to 853. The boost and the +5 dB of GAIN together have to
    // pull the curve below -10 dB there.
    EXPECT_LT (curve (plot, 0)[juce::roundToInt (10000.0 * 8192 / 96000.0)], -10.0f);
}

TEST_F (UnitCorrection, CorrectsTwoChannelsAndLeavesFurtherOnesAlone)
{
    VHRNq_FilterSpectralPlot plot (registry);
    prepareAndCompute (plot, 48000.0, 1024, 4);

    EXPECT_EQ (plot.numPlotPoints, 1024);
    ASSERT_EQ (plot.magnitudes.size(), 4u);

    for (size_t c = 0; c < 4; ++c)
    {
        // The first two channels get 1024 floats, 4096 bytes each. Further channels keep their
        // entry in the list, but with an empty block.
        const auto expected = c < 2 ? 1024 * sizeof (float) : 0u;
        EXPECT_EQ (plot.magnitudes[c].getSize(), expected) << c;
        EXPECT_EQ (plot.frequencies[c].getSize(), expected) << c;
    }

    // Prepared again for fewer channels and a new size; then for sizes and
    // rates that give no points.
    prepareAndCompute (plot, 48000.0, 512, 1);
    EXPECT_EQ (plot.magnitudes.size(), 1u);
    EXPECT_EQ (plot.magnitudes[0].getSize(), 512 * sizeof (float));

    for (const auto& [rate, size] : { std::pair (48000.0, 0), std::pair (0.4, 512), std::pair (48000.0, -8) })
    {
        plot.prepareToPlot (rate, size, 2);
        EXPECT_EQ (plot.numPlotPoints, 0) << rate << ", " << size;
        // Recalculating without points must simply return, as the engine may run both steps in a
        // row.
        plot.recalculatePlotGraph (plot.magnitudes, plot.frequencies);
    }
}

//==============================================================================
/** The same noise on every set and channel, about -40 dB per bin. */
float noise (int, int, long i)
{
    // A new generator is seeded for each sample, so the value depends on the index alone. Both
    // sets therefore get identical samples in whatever order they are asked for.
    return juce::Random ((juce::int64) i * 7919 + 13).nextFloat() - 0.5f;
}

/** Per bin, the input set's rows minus the output set's (same signal) in dB
    of correction, where neither lies on the floor; NaN elsewhere. */
std::vector<float> correctionSeenOnScreen (qvtest::EngineRig& rig)
{
    const auto bins = rig.engine.getFftSize() / 2;
    std::vector<float> db ((size_t) bins, std::numeric_limits<float>::quiet_NaN());
    const auto floor = rig.consumer->floorY.load();

    // Rows grow downwards, so a row smaller than the floor lies above it. Values on the floor are
    // cut off and their distance says nothing about the correction.
    for (int k = 1; k < bins; ++k)
        if (rig.rows (0)[k] < floor && rig.rows (1)[k] < floor)
            db[(size_t) k] = (rig.rows (1)[k] - rig.rows (0)[k]) / rig.consumer->rowsPerDb();

    return db;
}

void expectScreenCorrection (qvtest::EngineRig& rig, const Setting& setting, bool engaged)
{
    SCOPED_TRACE (setting.name);
    // The rows read below belong to the last finished frame, so a new one has to arrive after the
    // parameter change.
    ASSERT_TRUE (rig.freshFrame (noise));

    const ReferenceUnit unit (setting);
    const auto seen = correctionSeenOnScreen (rig);
    const auto binHz = rig.engine.getSampleRate() / rig.engine.getFftSize();
    int compared = 0;

    for (size_t k = 1; k < seen.size(); ++k)
    {
        if (std::isnan (seen[k]))
            continue;

        const auto expected = engaged ? unit.correctionAt (juce::MathConstants<double>::twoPi * (double) k * binHz) : 0.0;
        ASSERT_NEAR (seen[k], expected, 0.02) << k * binHz << " Hz";
        ++compared;
    }

    // Bins on the floor are skipped, so without this minimum the test could pass having compared
    // nothing.
    EXPECT_GT (compared, (int) seen.size() / 2);
}

TEST_F (UnitCorrection, InputSpectrumFollowsTheUnitAndItsBypassAtOnce)
{
    qvtest::EngineRig rig;
    ASSERT_TRUE (rig.start());

    const auto& boost = settings[6];
    apply (boost);

    auto plot = std::make_unique<VHRNq_FilterSpectralPlot> (registry);
    // The plot has to know its engine and slot before it is handed over, since it uses them to ask
    // for a recalculation and the local pointer is empty afterwards.
    plot->fftProcessor = &rig.engine;
    plot->plotIndex = 0;
    rig.engine.installFilterPlot (0, std::move (plot));
    EXPECT_TRUE (rig.engine.hasRealFilterPlot (0));

    expectScreenCorrection (rig, boost, true);

    // Only the bypass switch changes: the next frame already shows the input as it is.
    registry.setParamValue (nullptr, engage, 0.0f);
    expectScreenCorrection (rig, boost, false);

    registry.setParamValue (nullptr, engage, 1.0f);
    expectScreenCorrection (rig, boost, true);

    // Knob turns while the worker computes frames: every frame after the last
    // turn shows the final setting.
    juce::Random random (42);

    // The bypass switch is not among the ids turned here, so the unit stays engaged. The fixed
    // seed repeats the same turns in each run, with GAIN between -8 and +8 and the other knobs
    // starting at 0.
    for (int round = 0; round < 60; ++round)
    {
        for (int id = loBoost; id <= gain; ++id)
            if (random.nextBool())
                registry.setParamValue (nullptr, id, random.nextFloat() * (id == loHz ? 3.0f : id == hiBoostKHz ? 9.0f
                                                                                    : id == hiCutKHz ? 2.0f
                                                                                    : id == gain ? 16.0f : 10.0f)
                                                         - (id == gain ? 8.0f : 0.0f));

        // One hop of samples gives the worker something to do, and the loop goes on without
        // waiting for the result, so knob turns and computing can overlap.
        rig.push (noise, rig.engine.getHopSize());
        rig.refresh();
    }

    const auto& everything = settings[12];
    // The random values are replaced by a known setting, because the final frame must match it
    // whatever was computed before.
    apply (everything);
    expectScreenCorrection (rig, everything, true);
}
} // namespace
