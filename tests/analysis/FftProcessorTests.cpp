#include <gtest/gtest.h>

#include "AnalyserTestRig.h"

#include <complex>

using qvtest::EngineRig;
using qvtest::binSine;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

/** Level in dB of the peak row (the loudest bin) of a set. */
float peakDb (EngineRig& rig, int set)
{
    const auto* rows = rig.rows (set);
    const auto bins = rig.engine.getFftSize() / 2;
    return rig.consumer->dbOfRow (*std::min_element (rows, rows + bins));
}

//==============================================================================
// Reconfiguration

TEST (FftProcessor, FftSizeFollowsTheResolutionSetting)
{
    struct Case { int resolution, fftSize; };
    const Case cases[] = { { 6, 512 }, { 7, 1024 }, { 8, 2048 }, { 9, 4096 }, { 10, 8192 },
                           { 0, 8 }, { 13, 65536 }, { 14, 2048 }, { -1, 2048 }, { 1000, 2048 } };

    EngineRig rig;
    ASSERT_TRUE (rig.start());

    for (auto c : cases)
    {
        SCOPED_TRACE (c.resolution);
        rig.engine.setFftSize (juce::QvFftProcessor::fftSizeForResolution (c.resolution));
        ASSERT_TRUE (rig.settle());

        EXPECT_EQ (rig.engine.getFftSize(), c.fftSize);
        EXPECT_EQ (rig.engine.getHopSize(), c.fftSize / 2);
        EXPECT_EQ (rig.consumer->fftSize, c.fftSize);
        EXPECT_EQ (rig.consumer->numCurves, 2);

        // Frames flow at the new size.
        rig.push (binSine (0.5, 1, c.fftSize), c.fftSize);
        ASSERT_TRUE (rig.waitForFrame());

        for (auto& set : rig.engine.getGuiFrame())
            EXPECT_EQ (set.getNumSamples(), 2 * c.fftSize);
    }
}

TEST (FftProcessor, QueueHoldsTwoHopsOrTwoBlocks)
{
    // No window is open, so nothing drains the queue: it fills to its size minus one.
    struct Case { int fftSize, blockSize, queueSize; };
    const Case cases[] = { { 4096, 4096, 8192 }, { 4096, 512, 4096 }, { 2048, 512, 2048 }, { 512, 2048, 4096 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.fftSize);
        EngineRig rig (2, 2, c.blockSize);
        rig.engine.setFftSize (c.fftSize);
        rig.engine.setAnalyserEnabled (true);
        ASSERT_TRUE (rig.settle());
        EXPECT_FALSE (rig.engine.isWorkerRunning());

        rig.push (binSine (0.5, 3, c.fftSize), 3 * c.queueSize);
        EXPECT_EQ (rig.engine.getNumQueuedSamples(), c.queueSize - 1);
    }
}

TEST (FftProcessor, NothingIsQueuedUntilTheFirstReconfiguration)
{
    juce::QvFftProcessor engine;
    std::vector<juce::AudioBuffer<float>> sets (2, juce::AudioBuffer<float> (2, 512));

    // Built, never prepared: everything is held paused, a setting is only
    // recorded and no reconfiguration runs.
    engine.pushBuffersToFifo (sets, 512);
    engine.setFftSize (4096);
    qvtest::pumpMessages (250);
    EXPECT_TRUE (engine.isPauseRequested());
    EXPECT_EQ (engine.getFftSize(), 0);
    EXPECT_EQ (engine.getNumQueuedSamples(), 0);

    // Prepared: blocks are dropped until the reconfiguration has run.
    juce::QvFftBufferSetLayout layout;
    layout.blockSize = 512;
    layout.appendLayout (true, 2, true);
    layout.appendLayout (false, 2, true);
    engine.prepareBufferSets (layout, 44100.0);
    engine.pushBuffersToFifo (sets, 512);
    EXPECT_TRUE (engine.isPauseRequested());
    EXPECT_EQ (engine.getNumQueuedSamples(), 0);

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! engine.isPauseRequested(); }));
    EXPECT_EQ (engine.getFftSize(), 4096);

    // The analyser is off: the queue still moves, with silence.
    engine.pushBuffersToFifo (sets, 512);
    EXPECT_EQ (engine.getNumQueuedSamples(), 512);

    // A pause request drops blocks again.
    engine.setFftSize (2048);
    engine.pushBuffersToFifo (sets, 512);
    EXPECT_EQ (engine.getNumQueuedSamples(), 512);
}

TEST (FftProcessor, WorkerRunsOnlyWithAWindowAndTheAnalyserOn)
{
    EngineRig rig;
    rig.engine.setAnalyserEnabled (true);
    ASSERT_TRUE (rig.settle());
    EXPECT_TRUE (rig.engine.isAnalyserEnabled());
    EXPECT_FALSE (rig.engine.isWorkerRunning());

    qvtest::TestFrameConsumer consumer (rig.engine);
    rig.engine.attachFftPathBuilder (&consumer);
    EXPECT_TRUE (rig.engine.isWorkerRunning());
    EXPECT_EQ (consumer.prepareCount, 1);
    EXPECT_EQ (consumer.curveActive, (std::vector<bool> { true, true }));
    EXPECT_EQ (consumer.sampleRate, 48000);

    // Attaching the same consumer again changes nothing.
    rig.engine.attachFftPathBuilder (&consumer);
    EXPECT_EQ (consumer.prepareCount, 1);

    rig.engine.setAnalyserEnabled (false);
    ASSERT_TRUE (rig.settle());
    EXPECT_FALSE (rig.engine.isWorkerRunning());

    rig.engine.setAnalyserEnabled (true);
    ASSERT_TRUE (rig.settle());
    EXPECT_TRUE (rig.engine.isWorkerRunning());

    // Closing the window stops the worker at once.
    rig.engine.attachFftPathBuilder (nullptr);
    EXPECT_FALSE (rig.engine.isWorkerRunning());
    EXPECT_EQ (rig.engine.getFftPathBuilder(), nullptr);
}

TEST (FftProcessor, SizeChangeWhileOffWaitsForTheNextSwitchOn)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    rig.engine.setAnalyserEnabled (false);
    ASSERT_TRUE (rig.settle());

    // With the analyser off the view runs no refresh pump, so nobody answers
    // for the screen side; the change waits and is applied with the switch-on.
    rig.engine.setFftSize (4096);
    qvtest::pumpMessages (300);
    EXPECT_TRUE (rig.engine.isPauseRequested());
    EXPECT_EQ (rig.engine.getFftSize(), 2048);

    rig.engine.setAnalyserEnabled (true);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! rig.engine.isPauseRequested(); }));
    EXPECT_EQ (rig.engine.getFftSize(), 4096);
    EXPECT_TRUE (rig.engine.isWorkerRunning());
}

TEST (FftProcessor, EveryWindowIsNormalisedToItsLength)
{
    // A constant 0.25 reads 0.25 * 2 at bin 0 through any window whose sum is
    // its length: -6.02 dB.
    EngineRig rig;
    ASSERT_TRUE (rig.start());

    for (int method = 0; method < 8; ++method)
    {
        SCOPED_TRACE (method);
        rig.engine.setWindowType (method);
        ASSERT_TRUE (rig.settle());
        ASSERT_TRUE (rig.freshFrame ([] (int, int, long) { return 0.25f; }));
        EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[0]), -6.0206f, 0.01f);
    }
}

//==============================================================================
// Spectra

TEST (FftProcessor, BinCentredSinesReadTheirLevel)
{
    for (int fftSize : { 2048, 8192 })
    {
        SCOPED_TRACE (fftSize);
        EngineRig rig;
        rig.engine.setFftSize (fftSize);
        ASSERT_TRUE (rig.start());

        // Input: full scale on the left only, so the combined curve follows the
        // louder channel. Output: half scale on both.
        const auto bin = fftSize / 20;
        const auto full = binSine (1.0, bin, fftSize);
        const auto half = binSine (0.5, bin, fftSize);

        ASSERT_TRUE (rig.freshFrame ([&] (int set, int channel, long i)
        {
            return set == 0 ? (channel == 0 ? full (set, channel, i) : 0.0f) : half (set, channel, i);
        }));

        EXPECT_NEAR (peakDb (rig, 0), 0.0f, 0.05f);
        EXPECT_NEAR (peakDb (rig, 1), -6.0206f, 0.05f);
        EXPECT_FLOAT_EQ (rig.rows (0)[bin], *std::min_element (rig.rows (0), rig.rows (0) + fftSize / 2));
    }
}

TEST (FftProcessor, LevelsMapOntoTheChartRows)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    rig.consumer->chartHeight = 300.0f;
    rig.consumer->floorY = 323.333f;

    // Input at -45 dB, output digital silence.
    const auto sine = binSine (std::pow (10.0, -45.0 / 20.0), 64, 2048);
    ASSERT_TRUE (rig.freshFrame ([&] (int set, int c, long i) { return set == 0 ? sine (set, c, i) : 0.0f; }));

    EXPECT_NEAR (rig.rows (0)[64], 150.0f, 0.1f);

    for (int k = 0; k < 1024; ++k)
        ASSERT_EQ (rig.rows (1)[k], 323.333f) << k;
}

TEST (FftProcessor, AHeldFrameMovesToANewLevelMappingKeepingItsLevels)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    rig.consumer->chartHeight = 300.0f;
    rig.consumer->floorY = 323.333f;

    // Input at -45 dB (row 150 of 300 for -90 .. 0 dB), output digital silence.
    const auto sine = binSine (std::pow (10.0, -45.0 / 20.0), 64, 2048);
    ASSERT_TRUE (rig.freshFrame ([&] (int set, int c, long i) { return set == 0 ? sine (set, c, i) : 0.0f; }));
    ASSERT_NEAR (rig.rows (0)[64], 150.0f, 0.1f);

    // The range, the height and the floor change after the frame was computed.
    struct Row { float bottomDb, topDb, height, floor, expected; };

    for (auto row : { Row { -60.0f, 0.0f, 300.0f, 325.0f, 225.0f }, Row { -120.0f, -30.0f, 600.0f, 640.0f, 100.0f },
                      Row { -90.0f, 0.0f, 300.0f, 323.333f, 150.0f } })
    {
        rig.consumer->bottomDb = row.bottomDb;
        rig.consumer->topDb = row.topDb;
        rig.consumer->chartHeight = row.height;
        rig.consumer->floorY = row.floor;
        rig.engine.remapGuiFrame();

        EXPECT_NEAR (rig.rows (0)[64], row.expected, 0.1f) << row.bottomDb;
        EXPECT_EQ (rig.rows (1)[500], row.floor) << "silence stays on the floor";
    }
}

TEST (FftProcessor, FirstFrameAfterStartHoldsOneHopBehindSilence)
{
    // Two rings of 2048 start at 0 and 1024: one hop after the start the ring
    // at position 0 holds 1024 zeros followed by the newest 1024 samples.
    EngineRig rig (2, 2, 1024);
    rig.engine.setWindowType (0);
    ASSERT_TRUE (rig.start());

    const int n = 2048;
    const auto signal = binSine (0.5, 100, n);
    rig.push (signal, 1024);
    ASSERT_TRUE (rig.waitForFrame());

    const auto floor = rig.consumer->floorY.load();

    for (int k = 0; k < n / 2; ++k)
    {
        std::complex<double> sum;

        for (int i = n / 2; i < n; ++i)
            sum += (double) signal (0, 0, i - n / 2) * std::polar (1.0, -2.0 * pi * k * i / n);

        const auto db = 20.0 * std::log10 (std::abs (sum) * 2.0 / n);

        if (db < -95.0)
            EXPECT_EQ (rig.rows (0)[k], floor) << k;
        else if (db > -80.0)
            EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[k]), db, 0.01) << k;
    }
}

//==============================================================================
// Frame exchange

TEST (FftProcessor, FramesAreComputedOnlyOnRequestAndNeverRewrittenBeforeTheyAreTaken)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    const auto a = binSine (0.5, 40, 2048);
    const auto b = binSine (0.5, 300, 2048);

    // A frame of sine A is published; nobody takes it.
    ASSERT_TRUE (rig.freshFrame (a));
    rig.push (a, 2048);
    ASSERT_TRUE (rig.drain());

    // Many hops of sine B are consumed without a request.
    rig.push (b, 8 * 2048);
    ASSERT_TRUE (rig.drain());

    // The waiting frame still shows A; the frame the pump held before was not touched.
    ASSERT_TRUE (rig.refresh());
    EXPECT_LT (rig.rows (0)[40], rig.rows (0)[300]);

    // The next hop yields B, computed into the other frame while A stays on
    // screen (the worker lets go of a hop only after its frame is published).
    const auto* frameA = &rig.engine.getGuiFrame();
    rig.push (b, 1024);
    ASSERT_TRUE (rig.drain());
    EXPECT_EQ (&rig.engine.getGuiFrame(), frameA);
    EXPECT_LT (rig.rows (0)[40], rig.rows (0)[300]);

    ASSERT_TRUE (rig.waitForFrame());
    EXPECT_NE (&rig.engine.getGuiFrame(), frameA);
    EXPECT_GT (rig.rows (0)[40], rig.rows (0)[300]);
}

TEST (FftProcessor, ClearedAndInactiveSetsRestOnTheFloor)
{
    EngineRig rig;
    ASSERT_TRUE (rig.start());
    const auto floor = rig.consumer->floorY.load();
    const auto sine = binSine (0.5, 50, 2048);
    ASSERT_TRUE (rig.freshFrame (sine));

    // The stall rule's clear: both frames fall to the floor.
    rig.engine.clearFftStorage();
    rig.engine.clearGuiStorage();

    for (int set = 0; set < 2; ++set)
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ (rig.rows (set)[k], floor) << set << " " << k;

    // An inactive set is not computed and keeps the floor in every frame, while
    // the active one comes back to its level. The worker carries the clear out a
    // moment later, so a frame computed across it may hold part of the sine only.
    rig.engine.setBufferSetActive (1, false);
    EXPECT_FALSE (rig.engine.isBufferSetActive (1));
    auto backToItsLevel = false;

    for (int frame = 0; frame < 10 && ! backToItsLevel; ++frame)
    {
        ASSERT_TRUE (rig.freshFrame (sine));

        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ (rig.rows (1)[k], floor) << k;

        backToItsLevel = std::abs (peakDb (rig, 0) + 6.02f) < 0.05f;
    }

    EXPECT_TRUE (backToItsLevel) << peakDb (rig, 0);
}

TEST (FftProcessor, ReconfiguringUnderFlowingAudioKeepsFramesComing)
{
    EngineRig rig (1, 2, 256, 44100.0);
    ASSERT_TRUE (rig.start());

    for (int size : { 512, 8192, 1024, 4096 })
    {
        rig.engine.setFftSize (size);

        // Audio keeps coming while the pause is pending.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
        {
            rig.push (binSine (0.5, 8, size), 256);
            rig.engine.acknowledgeGuiPause();
            return ! rig.engine.isPauseRequested();
        }, 5000));

        ASSERT_TRUE (rig.freshFrame (binSine (0.5, 8, size)));
        EXPECT_NEAR (peakDb (rig, 0), -6.02f, 0.05f);
        EXPECT_NEAR (peakDb (rig, 1), -6.02f, 0.05f);
    }
}

//==============================================================================
// The worker's wake-ups, with audio coming in real time

/** The worker's wake-ups while the feed queues the next `seconds` of audio;
    refresh, if given, is the screen side, asked at most 60 times a second. */
juce::int64 wakeUpsOver (EngineRig& rig, const qvtest::RealTimeFeed& feed, double seconds,
                         std::function<void()> refresh = {})
{
    const auto before = rig.engine.getNumWorkerWakeUps();
    const auto end = feed.secondsFed (rig) + seconds;
    auto lastRefreshMs = 0.0;

    EXPECT_TRUE (qvtest::pumpUntil ([&]
    {
        if (refresh != nullptr && juce::Time::getMillisecondCounterHiRes() - lastRefreshMs >= 1000.0 / 60.0)
        {
            lastRefreshMs = juce::Time::getMillisecondCounterHiRes();
            refresh();
        }

        return feed.secondsFed (rig) >= end;
    }, (int) (seconds * 10000.0)));

    return rig.engine.getNumWorkerWakeUps() - before;
}

TEST (FftProcessor, WorkerRestsWhileNobodyAsksForFrames)
{
    // A window hidden by its host takes no frames. Once the frame published
    // first has waited unasked for a while, the worker wakes no more, however
    // the host's blocks come.
    for (int blockSize : { 512, 1024 })
    {
        SCOPED_TRACE (blockSize);
        EngineRig rig (2, 2, blockSize);
        ASSERT_TRUE (rig.start());
        qvtest::RealTimeFeed feed (rig, binSine (0.5, 40, 2048));
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return feed.secondsFed (rig) >= 2.0; }, 20000));

        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        const auto wakeUps = wakeUpsOver (rig, feed, 1.5);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

        EXPECT_LE ((double) wakeUps / seconds, 2.0) << wakeUps << " wake-ups in " << seconds << " s";
    }
}

TEST (FftProcessor, WorkerWakesAtMostOnceAHopWhileFramesAreAskedFor)
{
    // The screen side asks at every display refresh: the worker wakes for the
    // hops the host's blocks complete (a block of 4096 completes four at once),
    // not on a timer, and frames flow at every block size.
    for (int blockSize : { 32, 1024, 4096 })
    {
        SCOPED_TRACE (blockSize);
        EngineRig rig (2, 2, blockSize);
        ASSERT_TRUE (rig.start());
        qvtest::RealTimeFeed feed (rig, binSine (0.5, 40, 2048));

        int frames = 0;
        const auto start = feed.secondsFed (rig);
        const auto wakeUps = wakeUpsOver (rig, feed, 2.0, [&] { frames += rig.refresh() ? 1 : 0; });
        const auto hopsDue = (feed.secondsFed (rig) - start) * rig.engine.getSampleRate() / rig.engine.getHopSize();

        EXPECT_LE ((double) wakeUps, 1.25 * hopsDue + 5.0) << hopsDue << " hops due";
        EXPECT_GE (frames, 5);
        EXPECT_NEAR (peakDb (rig, 0), -6.02f, 0.05f);
    }
}

TEST (FftProcessor, AFrameAskedForAfterARestShowsOnlyWhatPlaysNow)
{
    // While the worker rests the queue fills with what played then and drops
    // the rest. Asked again, the worker shows the newest samples only, never
    // a mix of then and now.
    EngineRig rig (2, 2, 512);
    ASSERT_TRUE (rig.start());
    std::atomic<bool> playB { false };
    const auto a = binSine (0.5, 40, 2048), b = binSine (0.5, 300, 2048);
    qvtest::RealTimeFeed feed (rig, [&] (int set, int c, long i) { return playB ? b (set, c, i) : a (set, c, i); });

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return feed.secondsFed (rig) >= 1.5; }, 20000));
    playB = true;
    const auto switched = feed.secondsFed (rig);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return feed.secondsFed (rig) >= switched + 0.3; }, 20000));

    // The frame offered before the rest shows A; the next one B alone.
    ASSERT_TRUE (rig.refresh());
    EXPECT_LT (rig.rows (0)[40], rig.rows (0)[300]);
    ASSERT_TRUE (rig.waitForFrame());
    EXPECT_NEAR (peakDb (rig, 0), -6.02f, 0.05f);
    EXPECT_NEAR (rig.consumer->dbOfRow (rig.rows (0)[300]), -6.02f, 0.05f);
    EXPECT_LT (rig.consumer->dbOfRow (rig.rows (0)[40]), -90.0f);
}

TEST (FftProcessor, ClosingTheWindowWhileTheWorkerWaitsDoesNotHang)
{
    for (bool pausePending : { false, true })
    {
        EngineRig rig;
        ASSERT_TRUE (rig.start());
        rig.push (binSine (0.5, 8, 2048), 4096);

        if (pausePending)
        {
            // No refresh pump answers, so the worker sleeps on its resume event.
            rig.engine.setFftSize (1024);
            qvtest::pumpMessages (150);
            ASSERT_TRUE (rig.engine.isPauseRequested());
        }

        rig.consumer.reset();
        EXPECT_FALSE (rig.engine.isWorkerRunning());
    }
}
} // namespace
