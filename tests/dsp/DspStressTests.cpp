#include <gtest/gtest.h>

#include "core/HRNqPluginInstance.h"
#include "dsp/HrnThd.h"
#include "dsp/VHRN_DspEqManager.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace ParamData;

// The audio path runs on its own thread, as processBlock does, while this
// (message) thread changes parameters and audition modes at random through the
// registry. The output must stay finite and bounded, the registry must only
// ever be used from this thread, and the hand-over must be free of data races
// (which the ThreadSanitizer build, scripts/sanitize.sh thread, checks).
TEST (DspStress, RandomParameterChangesWhileAudioRuns)
{
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    auto& registry = static_cast<HRNqPluginInstance&> (*processor).getParamsManager();

    VHRN_DspEqManager manager (registry);
    manager.registerListeners();
    HrnThd<float> thd;
    thd.setThd (0.0);
    thd.setMakeup (0.0);
    thd.setEngage (true);

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;
    manager.getFilterBank().prepare (sampleRate, blockSize, 2);
    thd.prepare (sampleRate);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<bool> outputOk { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize * 3);
        juce::Random random (7);
        auto& bank = manager.getFilterBank();

        while (! stop.load())
        {
            // Blocks of varying length, some longer than prepared.
            const auto n = 1 + random.nextInt (blockSize * 3);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

            bank.process (buffer, n);
            thd.process (buffer, n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    if (! (std::abs (buffer.getSample (c, i)) < 100.0f))
                        outputOk.store (false);

            ++blocksRun;
        }
    });

    juce::Random random (11);
    const int ids[] = { hpfFrequency, hpfEngage, hpfSlope, lpfFrequency, lpfEngage, lpfSlope,
                        loHz, hiBoostCurve, hiBoostKHz, hiCutKHz };
    const auto end = juce::Time::getMillisecondCounter() + 400;

    while (juce::Time::getMillisecondCounter() < end || blocksRun.load() < 200)
    {
        switch (random.nextInt (5))
        {
            case 0:
                registry.setNonAutomatableParamValue (nullptr, filterAudition, random.nextInt (8));
                break;

            case 1:
                thd.setThd (random.nextDouble() * 100.0);
                thd.setMakeup (random.nextDouble() * 20.0 - 10.0);
                break;

            case 2:
                thd.setEngage (random.nextBool());
                break;

            default:
            {
                const auto id = ids[random.nextInt ((int) std::size (ids))];
                const auto range = registry.getRangeForId (id);
                registry.setParamValue (nullptr, id, (float) range.convertFrom0to1 (random.nextDouble()));
                break;
            }
        }

        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (300)));
    }

    stop.store (true);
    audio.join();

    EXPECT_TRUE (outputOk.load());
    EXPECT_GE (blocksRun.load(), 200);
    EXPECT_EQ (registry.getNumCallsOffMessageThread(), 0);
}
