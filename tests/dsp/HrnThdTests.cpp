/*
 * Checks a saturation curve and the output stage that mixes it with the dry signal, applies makeup
 * gain and cross-fades to bypass. The curve is compared with its formula and with fixed reference
 * points. The stage tests start from a settled PreparedStage, publish new targets through the
 * setters and process samples, then read the ramps directly. A setter alone moves no ramp: process
 * picks up the target and advances one step per sample, while prepare and reset jump straight to
 * it.
 */
#include <gtest/gtest.h>

#include "dsp/HrnThd.h"

#include <cmath>
#include <limits>

namespace
{
    // The curve written out directly, without tables.
    float tubeA (float v) { return 0.5f * std::log (1.0f + std::exp (84.0f * ((v + 0.798f) / 44.429718f + 0.04719207f))); }
    float tubeB (float v) { return 0.46153846f * std::log (1.0f + std::exp (87.36f * ((v + 0.168f) / 42.845097f + 0.04240882f))); }

    // The input is scaled and clamped to ±20, so the curve goes flat beyond |x| = 20 / 15.848933,
    // about 1.2619. Subtracting the offset, the difference of the two halves at rest, makes zero
    // map to zero.
    double directSaturate (double x)
    {
        const auto u = juce::jlimit (-20.0, 20.0, x * 15.848933);
        const auto offset = (double) tubeA (0.0f) - (double) tubeB (0.0f);
        return ((tubeA ((float) u) - (double) tubeB ((float) -u)) - offset) * 0.5 * 0.0969393;
    }

    juce::AudioBuffer<float> constantBlock (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> b (channels, samples);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);

        return b;
    }

    // The samples lie between -1.2 and 1.2, and the fixed seed makes them the same on every run.
    juce::AudioBuffer<float> noiseBlock (int channels, int samples, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> b (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, random.nextFloat() * 2.4f - 1.2f);

        return b;
    }

    // Compares bits, not values, so even 0.0 and -0.0 count as different. The second buffer must
    // be at least as large as the first.
    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** An output stage set up as the processor does: listener call-backs with the
        defaults, then prepare. */
    struct PreparedStage
    {
        explicit PreparedStage (double sampleRate = 48000.0)
        {
            // The targets come before prepare, which settles on them, so a test starts with no
            // ramp running.
            thd.setThd (0.0);
            thd.setMakeup (0.0);
            thd.setEngage (true);
            thd.prepare (sampleRate);
        }

        // Moves the ramps on by exactly numSamples, with a shorter last block if needed: 4409
        // samples are eight blocks of 512 and one of 313. The block is reused, so each pass
        // processes the previous output; only the ramps matter to the callers.
        void run (int numSamples, int blockSize = 512)
        {
            auto block = constantBlock (2, blockSize, 0.1f);

            for (int done = 0; done < numSamples; done += blockSize)
                thd.process (block, juce::jmin (blockSize, numSamples - done));
        }

        HrnThd<float> thd;
    };
}

//==============================================================================
TEST (HrnThdSaturate, FollowsTheCurveFormula)
{
    double worst = 0.0;

    for (int i = -3000; i <= 3000; ++i)
    {
        const auto x = i * 0.0005;   // -1.5 .. 1.5, past both clamped ends
        worst = std::max (worst, std::abs (HrnThd<float>::saturate ((float) x) - directSaturate (x)));
    }

    EXPECT_LT (worst, 2.0e-5);
}

TEST (HrnThdSaturate, ReferencePointsAndLimits)
{
    using T = HrnThd<float>;

    EXPECT_EQ (T::saturate (0.0f), 0.0f);
    EXPECT_NEAR (T::saturate (0.5f),  0.4539, 1.0e-4);
    EXPECT_NEAR (T::saturate (1.0f),  0.8170, 1.0e-4);
    EXPECT_NEAR (T::saturate (-1.0f), -0.8553, 1.0e-4);
    // The central difference over ±0.0001 gives the slope at the origin, the gain for very quiet
    // signals.
    EXPECT_NEAR ((T::saturate (1.0e-4f) - T::saturate (-1.0e-4f)) / 2.0e-4f, 1.4335, 1.0e-3);

    // 1.262 * 15.848933 is about 20.001, just past the clamp, so these two values are the ends of
    // the curve. Larger inputs, infinity included, must return exactly the same.
    const auto ceiling = T::saturate (1.262f);
    const auto floor = T::saturate (-1.262f);
    EXPECT_NEAR (ceiling, 1.00721, 1.0e-5);
    EXPECT_NEAR (floor, -1.04461, 1.0e-5);

    for (auto x : { 1.3f, 2.0f, 100.0f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_EQ (T::saturate (x), ceiling) << x;
        EXPECT_EQ (T::saturate (-x), floor) << x;
    }

    // NaN must not index outside the tables; it reads the lower end.
    EXPECT_EQ (T::saturate (std::numeric_limits<float>::quiet_NaN()), floor);
    EXPECT_EQ (T::saturate (-std::numeric_limits<float>::quiet_NaN()), floor);
}

//==============================================================================
TEST (HrnThdOutputStage, SettledDefaultsPassEverySampleUnchanged)
{
    // With THD 0, MAKEUP 0 dB and ENGAGE on, the signal still takes the processed path, which must
    // then be exact to the bit and not merely close.
    PreparedStage stage;
    auto block = noiseBlock (2, 512);
    const auto original = block;

    stage.thd.process (block, 512);
    EXPECT_TRUE (sameSamples (block, original));
}

TEST (HrnThdOutputStage, RampsTakeOneHundredMillisecondsAndLandOnTarget)
{
    struct Case { double sampleRate; int expectedSteps; };
    const Case cases[] = { { 44100.0, 4410 }, { 48000.0, 4800 }, { 96000.0, 9600 }, { 192000.0, 19200 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        PreparedStage stage (c.sampleRate);
        stage.thd.setThd (50.0);
        stage.thd.setMakeup (-7.3);
        stage.thd.setEngage (false);

        // Stops one step short, so the checks see all five ramps with a countdown of 1 before the
        // last step lands.
        stage.run (c.expectedSteps - 1);

        for (auto* r : { &stage.thd.wet, &stage.thd.dry, &stage.thd.makeup, &stage.thd.engage, &stage.thd.bypass })
            EXPECT_EQ (r->countdown, 1);

        EXPECT_NE (stage.thd.wet.currentValue, 0.5);

        stage.run (1);
        // The equality is exact on purpose: thousands of added steps gather rounding error, so the
        // last step has to land on the target itself.
        EXPECT_EQ (stage.thd.wet.currentValue, 0.5);
        EXPECT_EQ (stage.thd.dry.currentValue, 0.5);
        EXPECT_EQ (stage.thd.makeup.currentValue, -7.3);
        EXPECT_EQ (stage.thd.engage.currentValue, 0.0);
        EXPECT_EQ (stage.thd.bypass.currentValue, 1.0);
    }
}

TEST (HrnThdOutputStage, EngageCrossFadeSumsToOneOnEverySample)
{
    PreparedStage stage;
    stage.thd.setEngage (false);

    // THD 0 and MAKEUP 0 dB make the processed path equal the input, so the
    // output is the input times engage + bypass.
    for (int i = 0; i < 4800; ++i)
    {
        // Blocks of one sample let the ramp values be read after every step.
        auto block = constantBlock (2, 1, 0.5f);
        stage.thd.process (block, 1);

        ASSERT_NEAR (stage.thd.engage.currentValue + stage.thd.bypass.currentValue, 1.0, 1.0e-12) << i;
        ASSERT_NEAR (block.getSample (0, 0), 0.5f, 1.0e-7f) << i;
        ASSERT_NEAR (block.getSample (1, 0), 0.5f, 1.0e-7f) << i;
    }

    EXPECT_EQ (stage.thd.engage.currentValue, 0.0);
    EXPECT_EQ (stage.thd.bypass.currentValue, 1.0);
}

TEST (HrnThdOutputStage, MakeupAndMixGainsOnceSettled)
{
    struct Case { double thd, makeupDb; bool engaged; float input; double expected; };
    const auto s = (double) HrnThd<float>::saturate (0.25f);

    // Decibels become a factor of 10^(dB / 20), so -10 dB gives 0.316228. The fourth case fixes
    // the order: 30 % saturated and 70 % dry are mixed first, then raised by 6 dB. In the last
    // case neither THD nor MAKEUP may reach the output.
    const Case cases[] = {
        { 0.0,   -10.0, true,  0.25f, 0.25 * 0.316228 },
        { 0.0,    10.0, true,  0.25f, 0.25 * 3.162278 },
        { 100.0,   0.0, true,  0.25f, s },
        { 30.0,    6.0, true,  0.25f, (0.3 * s + 0.7 * 0.25) * std::pow (10.0, 0.3) },
        { 100.0,  10.0, false, 0.25f, 0.25 },     // bypass: the signal as it entered
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "THD " << c.thd << " MAKEUP " << c.makeupDb << " ENGAGE " << c.engaged);
        PreparedStage stage;
        stage.thd.setThd (c.thd);
        stage.thd.setMakeup (c.makeupDb);
        stage.thd.setEngage (c.engaged);
        stage.run (4800);

        // Three channels show that the stage does not stop after a stereo pair.
        auto block = constantBlock (3, 64, c.input);
        stage.thd.process (block, 64);

        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR (block.getSample (ch, 63), c.expected, 2.0e-6) << "channel " << ch;
    }
}

TEST (HrnThdOutputStage, MakeupRampIsLinearInDecibels)
{
    PreparedStage stage;
    stage.thd.setMakeup (6.0);
    stage.run (2400);   // half way

    auto block = constantBlock (2, 1, 1.0f);
    stage.thd.process (block, 1);
    // The sample after the first 2400 already uses step 2401, so the gain is 10^(0.3 * 2401 /
    // 4800), about 1.4127. A ramp linear in gain would give about 1.498 here.
    EXPECT_NEAR (block.getSample (0, 0), std::pow (10.0, 0.05 * 6.0 * 2401.0 / 4800.0), 1.0e-5);
}

TEST (HrnThdOutputStage, RetargetingRestartsTheRampWithTheFullLength)
{
    PreparedStage stage;
    stage.thd.setThd (100.0);
    stage.run (1000);

    stage.thd.setThd (100.0);   // the same value: the running ramp goes on
    stage.run (1);
    // Repeating the target must not restart the ramp: 1001 steps are done and 3799 remain.
    EXPECT_EQ (stage.thd.wet.countdown, 4800 - 1001);

    const auto wetNow = stage.thd.wet.currentValue;
    stage.thd.setThd (20.0);
    stage.run (1);
    EXPECT_EQ (stage.thd.wet.countdown, 4799);
    // The new ramp starts from the value reached, about 0.2085, and spreads the distance to 0.2
    // over the full 4800 steps.
    EXPECT_NEAR (stage.thd.wet.step, (0.2 - wetNow) / 4800.0, 1.0e-15);
}

TEST (HrnThdOutputStage, BlocksThatSkipTheStage)
{
    PreparedStage stage;
    stage.thd.setThd (100.0);

    // One channel: untouched, and no ramp moves.
    auto mono = noiseBlock (1, 256);
    // The copy is needed because process works in place.
    const auto monoCopy = mono;
    stage.thd.process (mono, 256);
    EXPECT_TRUE (sameSamples (mono, monoCopy));

    // Zero samples: nothing moves either.
    auto stereo = noiseBlock (2, 16);
    stage.thd.process (stereo, 0);
    EXPECT_EQ (stage.thd.wet.currentValue, 0.0);
    EXPECT_EQ (stage.thd.wet.countdown, 0);

    // The first stereo block starts the ramp.
    stage.thd.process (stereo, 16);
    // All 4800 steps were still ahead, so the skipped blocks used up none of them: 16 samples
    // leave 4784.
    EXPECT_EQ (stage.thd.wet.countdown, 4800 - 16);
}

TEST (HrnThdOutputStage, PrepareAndResetSettleOnTheLatestTargets)
{
    // Targets set before the first prepare wait for it (the ramps belong to the
    // audio side); prepare settles on them with ramps of 100 ms.
    HrnThd<float> thd;
    thd.setThd (40.0);
    thd.setMakeup (-6.0);
    thd.setEngage (false);
    thd.prepare (44100.0);

    struct Expected { RampedValue* ramp; double value; };

    for (auto [ramp, value] : { Expected { &thd.wet, 0.4 }, { &thd.dry, 0.6 }, { &thd.makeup, -6.0 },
                                { &thd.engage, 0.0 }, { &thd.bypass, 1.0 } })
    {
        EXPECT_DOUBLE_EQ (ramp->currentValue, value);
        EXPECT_TRUE (ramp->isSettled());
        EXPECT_EQ (ramp->stepsToTarget, 4410);
    }

    // reset() ends a running ramp on its target, and takes over a target
    // published since the last block.
    thd.setMakeup (6.0);
    // 100 samples out of 4410 leave the makeup ramp running, which the assertion confirms before
    // reset is tried.
    auto block = noiseBlock (2, 100);
    thd.process (block, 100);
    ASSERT_FALSE (thd.makeup.isSettled());
    // Published after the last block, so only reset can pick this target up.
    thd.setThd (80.0);
    thd.reset();

    EXPECT_EQ (thd.makeup.currentValue, 6.0);
    EXPECT_DOUBLE_EQ (thd.wet.currentValue, 0.8);
    EXPECT_DOUBLE_EQ (thd.dry.currentValue, 0.2);

    for (auto* ramp : { &thd.wet, &thd.dry, &thd.makeup, &thd.engage, &thd.bypass })
        EXPECT_TRUE (ramp->isSettled());
}

TEST (HrnThdOutputStage, NonFiniteSamplesStayLocal)
{
    PreparedStage stage;
    stage.thd.setThd (60.0);
    stage.thd.setMakeup (3.0);
    // 5000 samples exceed the 4800 of a ramp, so the gains are settled before the bad samples
    // arrive.
    stage.run (5000);

    auto block = noiseBlock (2, 64);
    block.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 20, std::numeric_limits<float>::infinity());
    stage.thd.process (block, 64);

    // Only the two planted positions are exempt. The samples after them and the same index in the
    // other channel must stay finite, so no state may carry a bad value onward.
    for (int i = 0; i < 64; ++i)
    {
        if (i != 10)
            EXPECT_TRUE (std::isfinite (block.getSample (0, i))) << i;
        if (i != 20)
            EXPECT_TRUE (std::isfinite (block.getSample (1, i))) << i;
    }
}
