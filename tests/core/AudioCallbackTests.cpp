#include <gtest/gtest.h>

#include "core/HRNqPluginInstance.h"

using namespace ParamData;

namespace
{
juce::AudioBuffer<float> makeSignal (int channels, int samples)
{
    juce::AudioBuffer<float> b (channels, samples);
    juce::Random r (17);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, 0.8f * std::sin (0.013f * (float) i * (float) (c + 1)) + 0.1f * (r.nextFloat() - 0.5f));

    return b;
}

struct AudioCallback : ::testing::Test
{
    void set (int id, float value) { processor.getParamsManager().setParamValue (nullptr, id, value); }

    void process (juce::AudioBuffer<float>& b)
    {
        juce::MidiBuffer midi;
        processor.processBlock (b, midi);
    }

    HRNqPluginInstance processor;
};

TEST_F (AudioCallback, SettingsMadeBeforeTheFirstPrepareSoundSettledFromTheFirstBlock)
{
    // A host restores a project, then starts audio. The filters and the output
    // stage must already sound as set: no sweep up from 0 Hz, no fade in.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
        double toneHz;
        double lowestDb, highestDb;     ///< allowed gain of every 2 ms window after the onset
    };

    const Case cases[] = {
        { "HPF 250 Hz, 30 Hz tone",      { { hpfEngage, 1.0f }, { hpfFrequency, 250.0f } },   30.0,   -400.0, -60.0 },
        { "LPF 8 kHz, 1 kHz tone",       { { lpfEngage, 1.0f }, { lpfFrequency, 8000.0f } },  1000.0, -0.1,   0.1 },
        { "MAKEUP -10 dB, 1 kHz tone",   { { makeup, -10.0f } },                              1000.0, -10.1,  -9.9 },
        { "ENGAGE off, MAKEUP +10 dB",   { { makeup, 10.0f }, { engage, 0.0f } },             1000.0, -0.1,   0.1 },
    };

    constexpr double fs = 48000.0;
    constexpr int window = 96;   // 2 ms: whole periods of every tone above 500 Hz

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HRNqPluginInstance fresh;

        for (auto [id, value] : c.settings)
            fresh.getParamsManager().setParamValue (nullptr, id, value);

        fresh.prepareToPlay (fs, window);

        juce::MidiBuffer midi;
        const auto amplitude = 0.5;

        for (int k = 0; k < 20; ++k)
        {
            juce::AudioBuffer<float> block (2, window);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < window; ++i)
                    block.setSample (ch, i, (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * c.toneHz * (k * window + i) / fs)));

            fresh.processBlock (block, midi);

            if (k < 4)
                continue;   // the filters' own response to the tone's onset dies out within 8 ms

            // A 30 Hz tone spans many windows: its peak stands in for its level.
            const auto level = c.toneHz < 500.0 ? (double) block.getMagnitude (0, 0, window) / amplitude
                                                : (double) block.getRMSLevel (0, 0, window) / (amplitude / std::sqrt (2.0));
            const auto gainDb = juce::Decibels::gainToDecibels (level, -400.0);

            EXPECT_GE (gainDb, c.lowestDb) << "2 ms window " << k;
            EXPECT_LE (gainDb, c.highestDb) << "2 ms window " << k;
        }
    }
}

TEST_F (AudioCallback, MakeupExtremesScaleTheProcessedPathOnceSettled)
{
    for (auto [dB, gain] : { std::pair { -10.0f, 0.316228f }, std::pair { 10.0f, 3.162278f } })
    {
        set (makeup, dB);
        processor.prepareToPlay (48000.0, 256);   // settles the ramps at once

        auto block = makeSignal (2, 256);
        const auto input = block;
        process (block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR (block.getSample (c, i), input.getSample (c, i) * gain, 2e-6f * std::abs (gain)) << dB;
    }
}

TEST_F (AudioCallback, OneChannelBlocksOnlyGetTheFilters)
{
    processor.setPlayConfigDetails (1, 1, 48000.0, 128);
    set (makeup, -10.0f);
    set (thd, 80.0f);
    processor.prepareToPlay (48000.0, 128);

    auto block = makeSignal (1, 128);
    const auto input = block;
    process (block);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
}

TEST_F (AudioCallback, ExtraChannelsGetTheOutputStageButNotTheFilters)
{
    set (makeup, -10.0f);
    set (hpfEngage, 1.0f);
    set (hpfFrequency, 250.0f);
    processor.prepareToPlay (48000.0, 512);

    auto block = makeSignal (3, 512);
    const auto input = block;
    process (block);

    // Channel 2 bypasses the filter bank, so it is exactly the make-up of its input.
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (block.getSample (2, i), input.getSample (2, i) * 0.316228f, 1e-6f);
}

TEST_F (AudioCallback, LongHostBlocksAreProcessedInPieces)
{
    set (hpfEngage, 1.0f);
    set (lpfEngage, 1.0f);
    set (lpfFrequency, 3000.0f);
    set (thd, 40.0f);
    processor.prepareToPlay (44100.0, 64);

    // A twin fed the same audio in blocks of the announced size is the reference.
    HRNqPluginInstance twin;
    for (auto [id, v] : { std::pair { hpfEngage, 1.0f }, { lpfEngage, 1.0f }, { lpfFrequency, 3000.0f }, { thd, 40.0f } })
        twin.getParamsManager().setParamValue (nullptr, id, v);
    twin.prepareToPlay (44100.0, 64);

    auto longBlock = makeSignal (2, 64 * 7 + 13);
    auto reference = longBlock;
    process (longBlock);

    juce::MidiBuffer midi;
    for (int start = 0; start < reference.getNumSamples(); start += 64)
    {
        const auto n = juce::jmin (64, reference.getNumSamples() - start);
        juce::AudioBuffer<float> piece (reference.getArrayOfWritePointers(), 2, start, n);
        twin.processBlock (piece, midi);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_EQ (longBlock.getSample (c, i), reference.getSample (c, i)) << c << ":" << i;
}

TEST_F (AudioCallback, FilterBankCoversTheWiderOfTheTwoBuses)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));

    processor.prepareToPlay (48000.0, 128);
    EXPECT_EQ (processor.getDspManager().getFilterBank().getNumChannels(), 2);
}

TEST_F (AudioCallback, OutputChannelsWithoutAnInputStartSilent)
{
    // Mono in, stereo out: the host may leave anything in the second channel.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    set (makeup, 10.0f);
    processor.prepareToPlay (48000.0, 128);

    auto block = makeSignal (2, 128);
    const auto input = block;
    juce::FloatVectorOperations::fill (block.getWritePointer (1), 1.0e8f, 128);
    process (block);

    EXPECT_EQ (block.getMagnitude (1, 0, 128), 0.0f);

    for (int i = 0; i < 128; ++i)
        ASSERT_NEAR (block.getSample (0, i), input.getSample (0, i) * 3.162278f, 1e-5f) << i;
}

TEST_F (AudioCallback, EmptyBlocksChangeNothing)
{
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> empty (2, 0);
    process (empty);

    set (makeup, 6.0f);
    const auto before = processor.getOutputStage().makeup.currentValue;
    process (empty);
    EXPECT_EQ (processor.getOutputStage().makeup.currentValue, before);
}
TEST_F (AudioCallback, ResetLetsPlaybackRestartFromSilenceAndSettledGains)
{
    // The host stops processing, then starts again somewhere else: nothing of the
    // old signal may ring on, and a ramp that was running has arrived.
    const std::pair<int, float> settings[] = { { hpfEngage, 1.0f }, { hpfFrequency, 200.0f }, { lpfEngage, 1.0f },
                                               { lpfFrequency, 2000.0f }, { thd, 30.0f } };

    for (auto [id, value] : settings)
        set (id, value);

    processor.prepareToPlay (48000.0, 256);

    for (int k = 0; k < 4; ++k)
    {
        auto loud = makeSignal (2, 256);
        process (loud);
    }

    set (makeup, 6.0f);
    auto loud = makeSignal (2, 256);
    process (loud);     // the make-up ramp is under way

    processor.reset();

    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    process (silence);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (silence.getMagnitude (c, 0, 256), 0.0f) << "channel " << c;

    // From here it sounds like an instance freshly prepared with these settings.
    HRNqPluginInstance twin;

    for (auto [id, value] : settings)
        twin.getParamsManager().setParamValue (nullptr, id, value);

    twin.getParamsManager().setParamValue (nullptr, makeup, 6.0f);
    twin.prepareToPlay (48000.0, 256);

    auto block = makeSignal (2, 256);
    auto expected = block;
    process (block);
    juce::MidiBuffer midi;
    twin.processBlock (expected, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (block.getSample (c, i), expected.getSample (c, i)) << c << ":" << i;
}
} // namespace
