/*
 * Runs whole plug-in instances and checks what the analyser takes in from processBlock: set 0
 * holds the input, set 1 the output. A test prepares the processor and then, where it needs
 * frames, calls start() to attach a consumer and switch the analyser on. Audio passed to process()
 * goes through the engine's queue to its worker, and freshFrame() waits for the spectrum that
 * peakDb() reads. The last two tests run the callback on a thread of its own while this thread
 * changes settings or tears the instance down.
 */
#include <gtest/gtest.h>

#include "AnalyserTestRig.h"
#include "CallTrap.h"
#include "core/HRNqPluginInstance.h"

using namespace ParamData;
using qvtest::Signal;

namespace
{
/** A whole processor with an open "window": this thread is its audio thread,
    its message thread and the analyser view's refresh pump. */
struct ProcessorRig
{
    // The consumer refers to the engine inside processor, so it has to go first.
    ~ProcessorRig()
    {
        consumer.reset();
    }

    juce::QvFftProcessor& engine()      { return processor.getFftProcessor(); }
    void set (int id, float value)      { processor.getParamsManager().setParamValue (nullptr, id, value); }

    // Call after prepareToPlay. Each pass acknowledges the engine's pause as an open view would,
    // and the wait ends once no reconfiguration is pending; false means it timed out.
    bool start()
    {
        consumer = std::make_unique<qvtest::TestFrameConsumer> (engine());
        engine().attachFftPathBuilder (consumer.get());
        engine().setAnalyserEnabled (true);
        return qvtest::pumpUntil ([this] { engine().acknowledgeGuiPause(); return ! engine().isPauseRequested(); }, 5000);
    }

    // Sends whole blocks only, so numSamples is rounded up: 1024 samples in blocks of 480 become
    // three blocks, 1440 samples. The running position carries over between calls, which keeps a
    // sine continuous from one call to the next.
    void process (const Signal& signal, int numSamples, int blockSize)
    {
        // As a host hands it over: the wider bus's channels, output-only ones silent.
        const auto inputs = processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> block (juce::jmax (inputs, processor.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            // processBlock leaves its output in this same buffer, so without clearing, an
            // output-only channel would carry the previous block's result back in.
            block.clear();

            for (int c = 0; c < inputs; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, signal (0, c, position + i));

            processor.processBlock (block, midi);
            position += blockSize;
        }
    }

    /** A frame of the newest FFT-size samples of the signal. */
    bool freshFrame (const Signal& signal, int blockSize)
    {
        auto& e = engine();
        process (signal, 3 * e.getFftSize(), blockSize);

        // With less than one hop left, the worker has no complete hop waiting.
        if (! qvtest::pumpUntil ([&] { return e.getNumQueuedSamples() < e.getHopSize(); }, 5000))
            return false;

        // Takes and drops a frame published meanwhile, so that the wait below ends on a later one.
        // The hop queued next is enough for that frame, whatever remainder is still in the queue.
        e.acknowledgeGuiPause();
        e.takePublishedFrame();
        process (signal, e.getHopSize(), blockSize);
        return qvtest::pumpUntil ([&] { return ! e.acknowledgeGuiPause() && e.takePublishedFrame(); }, 5000);
    }

    // Rows count downwards from 0 dB, so the smallest row is the loudest bin. At the consumer's
    // default 900 rows for 90 dB, a level of -6.02 dB lies on row 60.2.
    float peakDb (int set)
    {
        const auto* rows = engine().getGuiFrame()[(size_t) set].getReadPointer (0);
        return consumer->dbOfRow (*std::min_element (rows, rows + engine().getFftSize() / 2));
    }

    // Declared before the consumer, so it is also destroyed after it.
    HRNqPluginInstance processor;
    std::unique_ptr<qvtest::TestFrameConsumer> consumer;
    long position = 0;
};

//==============================================================================
TEST (AnalyserIntake, BufferSetsFollowTheAnalyserChannelSetting)
{
    struct Case { int mode; bool inputActive, outputActive; };
    const Case cases[] = { { 0, true, false }, { 1, false, true }, { 2, true, true }, { 3, false, false } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.mode);
        HRNqPluginInstance processor;
        // Set before prepareToPlay, which lays out the buffer sets.
        processor.getParamsManager().setNonAutomatableParamValue (nullptr, analyserChannel, c.mode);
        processor.prepareToPlay (44100.0, 512);

        auto& engine = processor.getFftProcessor();
        // Both sets exist in every mode, even with the analyser showing neither; the setting
        // changes only which are active.
        ASSERT_EQ (engine.getNumBufferSets(), 2);
        EXPECT_EQ (engine.isBufferSetActive (0), c.inputActive);
        EXPECT_EQ (engine.isBufferSetActive (1), c.outputActive);
    }
}

TEST (AnalyserIntake, MonoInputAndStereoOutputGetSetsOfTheirOwnWidth)
{
    ProcessorRig rig;
    // This is a copy; the mono input takes effect through setBusesLayout, which must come before
    // prepareToPlay.
    auto layout = rig.processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (rig.processor.setBusesLayout (layout));
    rig.processor.prepareToPlay (48000.0, 480);
    ASSERT_TRUE (rig.start());

    const auto& sets = rig.processor.getAnalyserBuffers();
    ASSERT_EQ (sets.size(), 2u);
    EXPECT_EQ (sets[0].getNumChannels(), 1);
    EXPECT_EQ (sets[1].getNumChannels(), 2);
    EXPECT_EQ (sets[0].getNumSamples(), 480);

    // Both sets show the mono input.
    ASSERT_TRUE (rig.freshFrame (qvtest::binSine (0.5, 64, 2048), 480));
    // Amplitude 0.5 is 20 log10 (0.5) = -6.02 dB.
    EXPECT_NEAR (rig.peakDb (0), -6.02f, 0.05f);
    EXPECT_NEAR (rig.peakDb (1), -6.02f, 0.05f);
}

TEST (AnalyserIntake, InputAndOutputSpectraShowEitherSideOfTheDigitalPath)
{
    ProcessorRig rig;
    rig.set (lpfFrequency, 1000.0f);
    rig.set (lpfSlope, 1.0f);
    rig.set (lpfEngage, 1.0f);
    rig.processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (rig.start());

    // 6 kHz, bin 256 of 2048 at 48 kHz: passed in, 24 dB/oct from 1 kHz out.
    const auto sine = qvtest::binSine (0.5, 256, 2048);
    ASSERT_TRUE (rig.freshFrame (sine, 512));
    ASSERT_TRUE (rig.freshFrame (sine, 512));

    EXPECT_NEAR (rig.peakDb (0), -6.02f, 0.05f);
    // Reads the sine's own bin. 6 kHz is about 2.6 octaves above 1 kHz, so the filter takes off
    // roughly 62 dB and leaves about -68 dB, well under the limit.
    const auto* output = rig.engine().getGuiFrame()[1].getReadPointer (0);
    EXPECT_LT (rig.consumer->dbOfRow (output[256]), -50.0f);
}

TEST (AnalyserIntake, HostBlocksLongerThanPreparedAreQueuedWhole)
{
    ProcessorRig rig;
    rig.processor.prepareToPlay (48000.0, 128);
    rig.engine().setAnalyserEnabled (true);
    // With no consumer attached, the pause has to end without anyone acknowledging it.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! rig.engine().isPauseRequested(); }));

    // No window: nothing drains the queue, which holds max (2 hops, 2 blocks) - 1.
    rig.process (qvtest::binSine (0.5, 3, 2048), 1000, 1000);
    // Nearly eight times the prepared block, yet it fits and is kept whole.
    EXPECT_EQ (rig.engine().getNumQueuedSamples(), 1000);
    rig.process (qvtest::binSine (0.5, 3, 2048), 2000, 2000);
    // 1000 + 2000 samples exceed the limit: with a hop of 1024 it is max (2048, 256) - 1 = 2047,
    // so the queue stops there.
    EXPECT_EQ (rig.engine().getNumQueuedSamples(), 2047);
}

TEST (AnalyserIntake, AudioCallbackWithTheAnalyserOnNeitherAllocatesNorLocks)
{
    if (! qvtest::ScopedCallTrap::isAvailable())
        GTEST_SKIP() << "the call trap is left out of sanitizer builds";

    ProcessorRig rig;
    rig.processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (rig.start());

    // Frames flow, the size changes (a pause and a reconfiguration) and the
    // analyser goes off and on again while the callback runs under the trap.
    std::atomic<bool> running { true };
    // Written by the audio thread and read here only after join(), so it needs no lock.
    qvtest::TrappedCallCounts counts;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        // Set up after the buffers, so their own allocations are not counted.
        const qvtest::ScopedCallTrap trap;

        for (long position = 0; running; position += 256)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    block.setSample (c, i, 0.3f * std::sin (0.05f * (float) (position + i)));

            rig.processor.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        counts = trap.getCounts();
    });

    auto& engine = rig.engine();
    auto frames = 0;
    // The condition never holds, so each call pumps for its full time limit, acknowledging pauses
    // and counting the frames taken. While a pause is on, no frame is taken.
    auto pump = [&] { qvtest::pumpUntil ([&] { frames += engine.acknowledgeGuiPause() ? 0 : engine.takePublishedFrame(); return false; }, 300); };

    pump();
    engine.setFftSize (4096);
    pump();
    engine.setAnalyserEnabled (false);
    pump();
    engine.setAnalyserEnabled (true);
    pump();

    running = false;
    audio.join();

    // Without frames the zero counts below would prove nothing, as the analyser might not have
    // run.
    EXPECT_GT (frames, 0);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.releases, 0);
    EXPECT_EQ (counts.locks, 0);
}

TEST (AnalyserIntake, DestroyingTheInstanceWhileTheAnalyserRunsReturns)
{
    // Audio runs on its own thread; the window closes and the host destroys the
    // instance with a reconfiguration still pending.
    auto rig = std::make_unique<ProcessorRig>();
    rig->processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (rig->start());

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    block.setSample (c, i, 0.3f * std::sin (0.05f * (float) i));

            rig->processor.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // A frame taken shows that the worker is really running before the teardown starts.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! rig->engine().acknowledgeGuiPause() && rig->engine().takePublishedFrame(); }));
    rig->engine().setFftSize (8192);
    // Nothing has acknowledged the new size yet. Removing the consumer must still stop the worker,
    // although the audio thread keeps calling processBlock.
    rig->consumer.reset();
    EXPECT_FALSE (rig->engine().isWorkerRunning());

    // The audio thread uses the processor through rig, so it must have ended before the instance
    // is deleted. The test passes by getting through reset() without hanging.
    running = false;
    audio.join();
    rig.reset();
}
} // namespace
