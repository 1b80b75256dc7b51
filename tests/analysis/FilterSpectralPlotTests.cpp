#include <gtest/gtest.h>

#include "AnalyserTestRig.h"

using qvtest::EngineRig;
using qvtest::PlotLedger;
using qvtest::OffsetPlot;
using qvtest::attachedPlot;

namespace
{
/** The same noise on every set and channel, about -40 dB per bin. */
float noise (int, int, long i)
{
    return juce::Random ((juce::int64) i * 7919 + 13).nextFloat() - 0.5f;
}

//==============================================================================
TEST (FilterSpectralPlot, CorrectionIsAddedToTheBinsItCoversOnItsSetOnly)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    PlotLedger ledger;
    rig.engine.installFilterPlot (0, attachedPlot (ledger, rig.engine, 12.0f, 512));
    EXPECT_TRUE (rig.engine.hasRealFilterPlot (0));
    EXPECT_FALSE (rig.engine.hasRealFilterPlot (1));

    ASSERT_TRUE (rig.freshFrame (noise));
    const auto shift = 12.0f * rig.consumer->rowsPerDb();

    for (int k = 0; k < 1024; ++k)
    {
        // Set 1 holds a dummy plot: its plain spectrum is the reference.
        ASSERT_LT (rig.rows (1)[k], rig.consumer->floorY) << k;

        if (k < 512)
            ASSERT_NEAR (rig.rows (0)[k], rig.rows (1)[k] - shift, 0.01f) << k;
        else
            ASSERT_EQ (rig.rows (0)[k], rig.rows (1)[k]) << k;
    }
}

TEST (FilterSpectralPlot, InstalledPlotIsPreparedAndComputedOnTheWorkerBeforeUse)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    PlotLedger ledger;
    auto plot = attachedPlot (ledger, rig.engine, -6.0f);
    auto* observed = plot.get();
    rig.engine.installFilterPlot (0, std::move (plot));

    const auto sine = qvtest::binSine (0.5, 100, 2048);
    ASSERT_TRUE (rig.freshFrame (sine));
    EXPECT_EQ (ledger.prepared, 1);
    EXPECT_EQ (ledger.recalculated, 1);
    EXPECT_FALSE (ledger.workedOffWorker);
    EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[100]), -12.02f, 0.05f);
    EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (1)[100]), -6.02f, 0.05f);

    // A parameter change of the plot's own: it asks for a recalculation.
    observed->offsetDb = 3.0f;
    observed->requestPlotRecalculation();
    ASSERT_TRUE (rig.freshFrame (sine));
    EXPECT_EQ (ledger.recalculated, 2);
    EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[100]), -3.02f, 0.05f);

    // A new FFT size prepares it again for the new bins.
    rig.engine.setFftSize (4096);
    ASSERT_TRUE (rig.settle());
    ASSERT_TRUE (rig.freshFrame (qvtest::binSine (0.5, 200, 4096)));
    EXPECT_EQ (ledger.prepared, 2);
    EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[200]), -3.02f, 0.05f);
    EXPECT_FALSE (ledger.workedOffWorker);
}

TEST (FilterSpectralPlot, ReplacedPlotsAreDeletedOnceOnTheMessageThread)
{
    // The view installs a dummy when it closes and the chart builder installs
    // dummies in its destructor right after: back to back, with the first
    // plot either still pending or already active.
    for (bool activeFirst : { false, true })
    {
        SCOPED_TRACE (activeFirst);
        PlotLedger ledger;

        {
            EngineRig rig;
            ASSERT_TRUE (rig.start());
            rig.engine.installFilterPlot (0, attachedPlot (ledger, rig.engine, 5.0f));

            if (activeFirst)
            {
                ASSERT_TRUE (rig.freshFrame (noise));
                ASSERT_EQ (ledger.recalculated, 1);
            }

            rig.engine.installFilterPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
            EXPECT_FALSE (rig.engine.hasRealFilterPlot (0));

            if (activeFirst)
            {
                // The worker swaps the dummy in; the pump's next refresh deletes the old plot.
                ASSERT_TRUE (rig.freshFrame (noise));
                rig.refresh();
                EXPECT_EQ (ledger.deleted, 1);
            }
            else
            {
                EXPECT_EQ (ledger.deleted, 1);
            }

            rig.consumer.reset();
            EXPECT_FALSE (rig.engine.hasRealFilterPlot (0));
        }

        EXPECT_EQ (ledger.made, 1);
        EXPECT_EQ (ledger.deleted, 1);
        EXPECT_FALSE (ledger.deletedOffMessageThread);
    }
}

TEST (FilterSpectralPlot, PlotsWithoutASlotAreDeletedAtOnce)
{
    PlotLedger ledger;
    juce::QvFftProcessor engine;

    // Before the first prepare the engine has no slots.
    EXPECT_EQ (engine.getNumPlotSlots(), 0);
    engine.installFilterPlot (0, attachedPlot (ledger, engine, 1.0f));
    EXPECT_EQ (ledger.deleted, 1);

    EngineRig rig;
    EXPECT_EQ (rig.engine.getNumPlotSlots(), 2);
    rig.engine.installFilterPlot (2, attachedPlot (ledger, rig.engine, 1.0f));
    rig.engine.installFilterPlot (-1, attachedPlot (ledger, rig.engine, 1.0f));
    EXPECT_EQ (ledger.deleted, 3);
    EXPECT_FALSE (rig.engine.hasRealFilterPlot (2));
}

TEST (FilterSpectralPlot, BaseAndDummyPrepareTheirBlocks)
{
    PlotLedger ledger;
    OffsetPlot plot (ledger, 0.0f, 100);

    // Not attached: preparing asks nobody for a recalculation.
    plot.prepareToPlot (48000.0, 2048, 2);
    EXPECT_EQ (plot.magnitudes.size(), 2u);
    EXPECT_EQ (plot.frequencies.size(), 2u);
    EXPECT_EQ (plot.numPlotPoints, 100);
    EXPECT_EQ (plot.magnitudes[1].getSize(), 400u);

    plot.prepareToPlot (48000.0, 2048, 1);
    EXPECT_EQ (plot.magnitudes.size(), 1u);

    juce::QvDummyFilterSpectralPlot dummy;
    EXPECT_TRUE (dummy.isDummy);
    EXPECT_FALSE (plot.isDummy);
    dummy.magnitudes.resize (1);
    dummy.magnitudes[0].setSize (64);
    dummy.prepareToPlot (48000.0, 2048, 3);
    EXPECT_EQ (dummy.numPlotPoints, 0);
    ASSERT_EQ (dummy.magnitudes.size(), 3u);

    for (auto& block : dummy.magnitudes)
        EXPECT_EQ (block.getSize(), 0u);
}
} // namespace
