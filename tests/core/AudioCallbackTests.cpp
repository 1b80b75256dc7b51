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

TEST_F (AudioCallback, OutputStageRampsHaveTargetsBeforeTheFirstPrepare)
{
    auto& stage = processor.getOutputStage();
    EXPECT_EQ (stage.dry.target, 1.0);
    EXPECT_EQ (stage.dry.stepsToTarget, 100);
    EXPECT_EQ (stage.dry.countdown, 100);
    EXPECT_EQ (stage.engage.target, 1.0);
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
} // namespace
