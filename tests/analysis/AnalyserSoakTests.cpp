#include <gtest/gtest.h>

#include "AnalyserTestRig.h"
#include "core/HRNqPluginInstance.h"

#include <thread>

// The analyser under load: audio flows on its own thread while this (message)
// thread switches the analyser on and off, changes the FFT size, clears the
// storage, installs plots, switches sets, reopens the window and re-prepares
// the processor every few milliseconds, and pumps frames as the view does.
// Every frame taken must hold rows on or above the floor, and the analyser
// must work afterwards. Also run under the address and thread sanitizers.
TEST (AnalyserSoak, SettingsChangeEveryFewMillisecondsWhileAudioFlows)
{
    qvtest::PlotLedger ledger;
    auto owner = std::make_unique<HRNqPluginInstance>();
    auto& processor = *owner;
    auto& engine = processor.getFftProcessor();
    int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> running { false };
    std::thread audio;

    auto startAudio = [&]
    {
        running = true;
        audio = std::thread ([&, block = blockSize]
        {
            juce::AudioBuffer<float> buffer (2, block + block / 2);   // longer than prepared
            juce::MidiBuffer midi;
            juce::Random random (7);
            long position = 0;

            while (running)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (c, i, 0.4f * std::sin (0.03f * (float) (position + i))
                                                  + 0.05f * (random.nextFloat() - 0.5f));

                processor.processBlock (buffer, midi);
                position += buffer.getNumSamples();
                std::this_thread::sleep_for (std::chrono::microseconds (1500));
            }
        });
    };

    auto stopAudio = [&]
    {
        running = false;
        audio.join();
    };

    auto consumer = std::make_unique<qvtest::TestFrameConsumer> (engine);
    engine.attachFftPathBuilder (consumer.get());
    engine.setAnalyserEnabled (true);
    startAudio();

    juce::Random random (1234);
    const auto start = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() - start < 2500)
    {
        qvtest::pumpMessages (2);

        if (! engine.acknowledgeGuiPause() && engine.takePublishedFrame())
        {
            const auto floor = consumer->floorY.load();

            for (auto& set : engine.getGuiFrame())
                if (set.getNumChannels() > 0)
                    for (int k = 0; k < set.getNumSamples() / 4; ++k)
                        ASSERT_LE (set.getSample (0, k), floor) << k;
        }

        // Changes come in bursts, with quiet spells in which frames flow.
        if ((juce::Time::getMillisecondCounter() - start) % 250 > 150)
            continue;

        switch (random.nextInt (40))
        {
            case 0: case 1: case 2:
                engine.setAnalyserEnabled (! engine.isAnalyserEnabled());
                break;

            case 3: case 4: case 5: case 6:
                engine.setFftSize (juce::QvFftProcessor::fftSizeForResolution (5 + random.nextInt (7)));
                break;

            case 7: case 8:
                engine.clearFftStorage();
                engine.clearGuiStorage();
                break;

            case 9:
                engine.installFilterPlot (random.nextInt (2), qvtest::attachedPlot (ledger, engine, 3.0f));
                break;

            case 10:
                engine.installFilterPlot (random.nextInt (2), std::make_unique<juce::QvDummyFilterSpectralPlot>());
                break;

            case 11:
                engine.setBufferSetActive (random.nextInt (2), random.nextBool());
                break;

            case 12:
                consumer->chartHeight = 200.0f + (float) random.nextInt (400);
                break;

            case 13:
                // The window closes and opens again.
                consumer.reset();
                consumer = std::make_unique<qvtest::TestFrameConsumer> (engine);
                engine.attachFftPathBuilder (consumer.get());
                break;

            case 14:
                // The host re-prepares (with audio stopped, as hosts do).
                stopAudio();
                blockSize = random.nextBool() ? 128 : 1024;
                processor.prepareToPlay (random.nextBool() ? 44100.0 : 96000.0, blockSize);
                startAudio();
                break;

            default:
                break;
        }
    }

    // Afterwards the analyser still shows what flows through it.
    engine.setAnalyserEnabled (true);
    engine.setFftSize (2048);
    engine.setBufferSetActive (0, true);
    engine.installFilterPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
    ASSERT_TRUE (qvtest::pumpUntil ([&] { engine.acknowledgeGuiPause(); return ! engine.isPauseRequested(); }, 5000));

    int freshFrames = 0;
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        if (! engine.acknowledgeGuiPause() && engine.takePublishedFrame())
            ++freshFrames;

        return freshFrames >= 4;
    }, 5000));

    const auto* rows = engine.getGuiFrame()[0].getReadPointer (0);
    EXPECT_LT (consumer->dbOfRow (*std::min_element (rows, rows + 1024)), -3.0f);
    EXPECT_GT (consumer->dbOfRow (*std::min_element (rows, rows + 1024)), -20.0f);

    stopAudio();
    consumer.reset();
    owner.reset();
    EXPECT_GT (ledger.made.load(), 0);
    EXPECT_EQ (ledger.made.load(), ledger.deleted.load());
    EXPECT_FALSE (ledger.deletedOffMessageThread);
}
