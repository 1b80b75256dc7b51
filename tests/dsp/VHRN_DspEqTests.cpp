/*
 * Checks the sound of VHRN_DspEq in three ways: against the analytic Butterworth response, sample
 * by sample against a reference built here on the framework's state-variable filter, and by the
 * level of a steady tone. Targets are set and published, and a channel takes them over when it
 * next processes. Ramps of 20 ms then run in a transition until the filter hands over to a steady
 * path. Bank wraps this cycle, so a test can start from a settled filter with cleared state. The
 * bit-for-bit tests need bank and reference to do the same arithmetic in the same order.
 */
#include <gtest/gtest.h>

#include "dsp/VHRN_DspEq.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    using Eq = VHRN_DspEq<float>;
    using Filter = Eq::FilterId;
    using Processing = Eq::Processing;

    constexpr double pi = juce::MathConstants<double>::pi;

    /** A filter bank prepared as the processor prepares it. */
    struct Bank
    {
        explicit Bank (double rate, int channels = 2) : sampleRate (rate), numChannels (channels)
        {
            eq.prepare (sampleRate, 512, numChannels);
        }

        // Sets both targets before publishing, so cutoff and slope start to move in the same
        // block. To change just one of them, a test passes the present value for the other.
        void set (Filter filter, double cutoff, int state)
        {
            eq.setTargetCutoff (filter, cutoff);
            eq.setTargetState (filter, state);
            eq.publishChanges();
        }

        // Looks at the prepared channels only. A single filter of a single channel in transition
        // makes the whole bank count as moving.
        bool isSteady() const
        {
            for (int c = 0; c < numChannels; ++c)
                for (auto f : { Filter::hpf, Filter::lpf })
                    if (eq.getProcessing (f, c) == Processing::transition)
                        return false;

            return true;
        }

        /** Runs silence until every ramp has settled, then prepares again, which
            clears the filter states and leaves the filters steady at their targets. */
        void settleAndClear()
        {
            juce::AudioBuffer<float> silence (numChannels, 512);

            // The first block runs without asking isSteady, which may still report the processing
            // from before the change. At 192 kHz a ramp takes 3840 samples, so the eighth block
            // finds it settled; the limit of 1000 blocks turns a ramp that does not end into a
            // failure instead of a hang.
            for (int i = 0; i < 1000 && (i == 0 || ! isSteady()); ++i)
            {
                silence.clear();
                eq.process (silence, 512);
            }

            // A failed ASSERT leaves only this function, so the calling test carries on with a
            // bank that was not prepared again.
            ASSERT_TRUE (isSteady());
            eq.prepare (sampleRate, 512, numChannels);
        }

        std::vector<float> impulseResponse (int length)
        {
            juce::AudioBuffer<float> b (numChannels, length);
            b.clear();

            // The impulse goes into each channel, though only the response of channel 0 is
            // returned.
            for (int c = 0; c < numChannels; ++c)
                b.setSample (c, 0, 1.0f);

            eq.process (b, length);   // far longer than the prepared block size
            return { b.getReadPointer (0), b.getReadPointer (0) + length };
        }

        double sampleRate;
        int numChannels;
        Eq eq;
    };

    // Evaluates the Fourier sum of the impulse response at one frequency. The impulse has height
    // 1, so the sum is the gain itself, and 10 log10 of its squared magnitude is the gain in dB.
    // The response has to be long enough to have died away, or the cut-off tail shows up as an
    // error.
    double magnitudeDb (const std::vector<float>& h, double frequency, double sampleRate)
    {
        const auto w = 2.0 * pi * frequency / sampleRate;
        double re = 0.0, im = 0.0;

        for (size_t n = 0; n < h.size(); ++n)
        {
            re += h[n] * std::cos (w * (double) n);
            im -= h[n] * std::sin (w * (double) n);
        }

        return 10.0 * std::log10 (re * re + im * im);
    }

    /** Bilinear-transformed (cutoff pre-warped) Butterworth magnitude in dB,
        for one second-order section or two in cascade. */
    double butterworthDb (bool highPass, int sections, double frequency, double cutoff, double sampleRate)
    {
        // The tangents apply the frequency warping of the bilinear transform, so the cutoff itself
        // maps to omega = 1. There squared is 0.5, which is -3.01 dB for one section and -6.02 dB
        // for two. For a low-pass at omega = 2, squared is 1/17, or -12.3 dB per section.
        const auto omega = std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate);
        const auto o4 = std::pow (omega, 4.0);
        const auto squared = highPass ? o4 / (1.0 + o4) : 1.0 / (1.0 + o4);
        return sections * 10.0 * std::log10 (squared);
    }

    // Uniform noise from -1 up to 1. A fixed seed makes it repeatable, and because one generator
    // fills the channels in turn, they carry different signals.
    juce::AudioBuffer<float> noise (int channels, int samples, int seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> b (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        return b;
    }

    // Every channel gets the same sine, starting at phase zero. Two buffers joined end to end
    // therefore continue smoothly only if the first holds whole periods.
    juce::AudioBuffer<float> tone (int channels, int samples, double frequency, double sampleRate, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> b (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, amplitude * (float) std::sin (2.0 * pi * frequency * i / sampleRate));

        return b;
    }

    /** Gain in dB, relative to a tone of amplitude 0.5, of each run of `window`
        samples of channel 0 (whole periods of the tone). */
    std::vector<double> windowGainsDb (const juce::AudioBuffer<float>& b, int window)
    {
        std::vector<double> gains;
        const auto toneRms = 0.5 / std::sqrt (2.0);

        // A last run shorter than the window is dropped. The RMS of a sine of amplitude 0.5 is
        // about 0.3536, which counts as 0 dB here, and silence is reported as -400 dB instead of
        // minus infinity.
        for (int start = 0; start + window <= b.getNumSamples(); start += window)
            gains.push_back (juce::Decibels::gainToDecibels ((double) b.getRMSLevel (0, start, window) / toneRms, -400.0));

        return gains;
    }

    bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (c, i)))
                    return false;

        return true;
    }

    //==============================================================================
    /** One filter of one channel, written straight from the filter's rules on
        top of the framework's state-variable filter, for comparison. */
    struct ReferenceFilter
    {
        using SVF = juce::dsp::StateVariableTPTFilter<double>;

        ReferenceFilter (bool isHighPass, double initialCutoff) : highPass (isHighPass), cutoff (initialCutoff) {}

        /** Clears the stages and settles on the present cutoff and state. */
        void prepare (double rate)
        {
            fs = rate;

            // The framework's prepare comes before the cutoff, because it stores the sample rate
            // from which the cutoff's coefficient is computed. It also clears the stage's state. A
            // resonance of 1/sqrt(2) makes each stage a second-order Butterworth section.
            for (auto* s : { &stage1, &stage2 })
            {
                s->setType (highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                     : juce::dsp::StateVariableTPTFilterType::lowpass);
                s->prepare ({ fs, 512, 1 });
                s->setCutoffFrequency (limited (cutoff));
                s->setResonance (0.7071067811865475);
            }

            for (auto* r : { &cutoffRamp, &one, &two })
                r->setRampLengthAndSnap ((int) (0.02 * fs));

            // Current and target values are set together, so no ramp is left running after a
            // prepare. The three ramps hold the cutoff, the weight of the one-stage output and the
            // weight of the two-stage output.
            cutoffRamp.setCurrentAndTargetValue (limited (cutoff));
            one.setCurrentAndTargetValue (state == 1 ? 1.0 : 0.0);
            two.setCurrentAndTargetValue (state == 2 ? 1.0 : 0.0);
            bindSteady();
        }

        // At 44.1 kHz the range is 5 to 21609 Hz. Staying below Nyquist matters because the
        // tangent in the filter's coefficient grows without bound there.
        double limited (double t) const { return t < 5.0 ? 5.0 : std::min (t, 0.49 * fs); }

        void setCutoff (double t)
        {
            // The unlimited target is kept and only the ramp gets the limited one, so a later
            // prepare at another rate applies that rate's limit afresh.
            cutoff = t;
            cutoffRamp.startMultiplicativeRamp (limited (t));
            // Set even if the ramp takes the target at once, as it does within 1e-6. The next
            // block then runs as a transition and binds the steady path at its end.
            kind = Processing::transition;
        }

        void setState (int s)
        {
            state = s;
            // The weights move by equal ratios, so half-way through a fade from 1 to 0 the weight
            // is about 0.001, not 0.5. Such a fade ends at RampedValue::multiplicativeFloor, and
            // that last trace goes away only when bindSteady changes the path.
            one.startMultiplicativeRamp (s == 1 ? 1.0 : 0.0);
            two.startMultiplicativeRamp (s == 2 ? 1.0 : 0.0);
            kind = Processing::transition;
        }

        void process (float* d, int n)
        {
            if (kind == Processing::oneStage || kind == Processing::twoStages)
            {
                // Each stage runs over the whole block before the next one starts. The result is
                // rounded to float between the stages, and leaving out that rounding would break
                // the bit-for-bit comparison.
                for (int i = 0; i < n; ++i)
                    d[i] = (float) stage1.processSample (0, d[i]);

                // processSample leaves the flushing of tiny state values to its caller. Since this
                // can alter the state, it has to happen once per block and stage, at the same
                // place as in the bank.
                stage1.snapToZero();

                if (kind == Processing::twoStages)
                {
                    for (int i = 0; i < n; ++i)
                        d[i] = (float) stage2.processSample (0, d[i]);

                    stage2.snapToZero();
                }
            }
            else if (kind == Processing::transition)
            {
                // Turns false once a sample begins with all three ramps settled. The rest of that
                // block still runs as a transition, so the path changes only at a block boundary.
                bool active = true;

                for (int i = 0; i < n; ++i)
                {
                    // Read before the ramps advance, so the sample that lands on the target still
                    // counts as moving. With a ramp of 960 samples and blocks of 480, the second
                    // block ends exactly on the target and it is the third that finds the ramps
                    // settled.
                    const auto settled = cutoffRamp.isSettled() && one.isSettled() && two.isSettled();
                    const auto a = cutoffRamp.advanceMultiplicative();
                    const auto b = one.advanceMultiplicative();
                    const auto w = two.advanceMultiplicative();

                    if (settled)
                        active = false;

                    // Both stages follow the cutoff on each sample. When the transition ends they
                    // already hold the settled cutoff, which is why the steady paths never set it.
                    stage1.setCutoffFrequency (a);
                    stage2.setCutoffFrequency (a);
                    const auto x = (double) d[i];
                    // Both stages run whatever their weights are, so their states follow the
                    // signal during a fade. The second stage is fed the first one's output after
                    // rounding to float, as in the steady path.
                    const auto y1 = (float) stage1.processSample (0, x);
                    const auto y2 = (float) stage2.processSample (0, y1);
                    // The dry signal gets what the two weights leave over, so the three parts add
                    // up to 1. With weights 0.25 and 0.5, a quarter of the input passes
                    // unfiltered.
                    d[i] = (float) (x * (1.0 - (b + w)) + y1 * b + y2 * w);
                }

                stage1.snapToZero();
                stage2.snapToZero();

                if (! active)
                    bindSteady();
            }
        }

        void bindSteady()
        {
            // Picks the path from the state alone, so it may run only when the ramps have settled;
            // otherwise a fade would be cut off with a jump.
            kind = state == 0 ? Processing::passThrough : (state == 1 ? Processing::oneStage : Processing::twoStages);
        }

        bool highPass;
        double cutoff, fs = 44100.0;
        int state = 0;
        // Named like the bank's own value so that tests can compare it with getProcessing after
        // each block.
        Processing kind = Processing::passThrough;
        SVF stage1, stage2;
        RampedValue cutoffRamp, one, two;
    };

    /** The reference filters of both channels, starting from the bank's
        construction cutoffs, prepared for one sample rate. */
    struct ReferenceChannels
    {
        explicit ReferenceChannels (double rate)
        {
            for (int c = 0; c < 2; ++c)
            {
                hpf[c].prepare (rate);
                lpf[c].prepare (rate);
            }
        }

        // These starting cutoffs matter even while the filters are off, because the first cutoff
        // change sweeps from them. A different start would give other samples during that first
        // ramp.
        ReferenceFilter hpf[2] { { true, 10.0 }, { true, 10.0 } };
        ReferenceFilter lpf[2] { { false, 22000.0 }, { false, 22000.0 } };
    };
}

//==============================================================================
TEST (VHRN_DspEq, MagnitudeMatchesBilinearButterworth)
{
    for (auto fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (auto [filter, cutoff] : { std::pair { Filter::hpf, 30.0 }, { Filter::hpf, 250.0 },
                                       { Filter::lpf, 1000.0 }, { Filter::lpf, 18000.0 } })
        {
            for (auto state : { Eq::state12dB, Eq::state24dB })
            {
                const auto isHpf = filter == Filter::hpf;
                SCOPED_TRACE (testing::Message() << fs << " Hz, " << (isHpf ? "HPF " : "LPF ") << cutoff
                                                 << " Hz, " << (state == Eq::state12dB ? 12 : 24) << " dB/oct");
                Bank bank (fs);
                bank.set (filter, cutoff, state);
                bank.settleAndClear();
                // 0.4 seconds is ample for the slowest filter here: at 30 Hz the response decays
                // with a time constant of about 7.5 ms, so the part cut off is negligible.
                const auto h = bank.impulseResponse ((int) (fs * 0.4));

                for (auto ratio : { 0.5, 0.7071, 1.0, 1.4142, 2.0 })
                {
                    const auto f = cutoff * ratio;

                    // Frequencies near or above Nyquist are skipped, where the tangent in
                    // butterworthDb runs away or folds over. For the 18 kHz low-pass at 44.1 kHz
                    // the limit is 19845 Hz, so the ratios 1.4142 and 2 drop out. The state
                    // doubles as the section count, 1 or 2.
                    if (f < 0.45 * fs)
                        EXPECT_NEAR (magnitudeDb (h, f, fs), butterworthDb (isHpf, state, f, cutoff, fs), 2.0e-3)
                            << "at " << f << " Hz";
                }
            }
        }
    }
}

TEST (VHRN_DspEq, CutoffsStayBetweenFiveHertzAndBelowNyquist)
{
    struct Case { Filter filter; double target; };
    // Whether 74 kHz is limited depends on the rate: it becomes 21609 Hz at 44.1 kHz but stays as
    // it is at 192 kHz, where the limit is 94080 Hz. The other targets lie outside the range at
    // all four rates.
    const Case cases[] = { { Filter::lpf, 74000.0 }, { Filter::lpf, 1.0e9 }, { Filter::hpf, 1.0 }, { Filter::hpf, -50.0 } };

    for (auto fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto& c : cases)
        {
            const auto isHpf = c.filter == Filter::hpf;
            const auto expected = juce::jlimit (5.0, 0.49 * fs, c.target);
            SCOPED_TRACE (testing::Message() << fs << " Hz, target " << c.target);

            Bank bank (fs);
            bank.set (c.filter, c.target, Eq::state12dB);
            bank.settleAndClear();
            // A high-pass at 5 Hz rings far longer than a low-pass near Nyquist, with a time
            // constant of about 45 ms, so it gets 2 seconds instead of 0.1.
            const auto h = bank.impulseResponse ((int) (fs * (isHpf ? 2.0 : 0.1)));

            // Measured at the expected cutoff itself, where one section gives -3.01 dB. A filter
            // limited to another frequency would miss that level.
            EXPECT_NEAR (magnitudeDb (h, expected, fs), butterworthDb (isHpf, 1, expected, expected, fs), 2.0e-3);
        }
    }
}

TEST (VHRN_DspEq, PreparingAtALowerRateLimitsEarlierTargets)
{
    // An audition target that suited 192 kHz is far above Nyquist at 44.1 kHz.
    Bank bank (192000.0);
    bank.set (Filter::lpf, 74000.0, Eq::state24dB);
    bank.settleAndClear();

    bank.sampleRate = 44100.0;
    // No target is set again here, so the bank has to apply the new limit of 0.49 times 44100, or
    // 21609 Hz, to the one it kept.
    bank.eq.prepare (44100.0, 512, 2);

    const auto h = bank.impulseResponse (4410);
    EXPECT_NEAR (magnitudeDb (h, 21609.0, 44100.0), butterworthDb (false, 2, 21609.0, 21609.0, 44100.0), 2.0e-3);

    auto block = noise (2, 4096, 3);
    bank.eq.process (block, 4096);
    ASSERT_TRUE (allFinite (block));

    // A later change sweeps from the limited cutoff, never through values above it.
    bank.set (Filter::lpf, 10000.0, Eq::state24dB);
    block = noise (2, 4096, 4);
    bank.eq.process (block, 4096);
    EXPECT_TRUE (allFinite (block));
}

TEST (VHRN_DspEq, FollowsTheFrameworkFilterThroughChanges)
{
    // Changes land between blocks of assorted lengths, including blocks longer
    // than the prepared size and changes in the middle of running ramps. The
    // bank shares its sections' cutoff between channels and sections; the
    // reference keeps one framework filter per section, so every sample must
    // come out bit for bit the same.
    struct Step
    {
        int blockSize;
        std::function<void (Bank&, ReferenceFilter& hpf, ReferenceFilter& lpf)> change;
    };

    // Both lambdas return a change that sets the bank and one reference alike. A cutoff that is
    // not positive or a negative state means that value is left alone, and its ramp is not
    // touched.
    auto setHpf = [] (double cutoff, int state)
    {
        return [=] (Bank& b, ReferenceFilter& h, ReferenceFilter&)
        {
            if (cutoff > 0.0) { b.eq.setTargetCutoff (Filter::hpf, cutoff); h.setCutoff (cutoff); }
            if (state >= 0)   { b.eq.setTargetState (Filter::hpf, state);   h.setState (state); }
            b.eq.publishChanges();
        };
    };

    auto setLpf = [] (double cutoff, int state)
    {
        return [=] (Bank& b, ReferenceFilter&, ReferenceFilter& l)
        {
            if (cutoff > 0.0) { b.eq.setTargetCutoff (Filter::lpf, cutoff); l.setCutoff (cutoff); }
            if (state >= 0)   { b.eq.setTargetState (Filter::lpf, state);   l.setState (state); }
            b.eq.publishChanges();
        };
    };

    // At 48 kHz a ramp takes 960 samples, so these sizes put changes both inside and after ramps.
    // The LPF slope change starts in the block of 200 and is settled only in the block of 700, as
    // 200 + 128 + 700 passes 960. The 1e-7 change is too small for a ramp, and the last LPF change
    // begins with a block of one sample.
    const std::vector<Step> steps = {
        { 512, setHpf (100.0, 2) },
        { 512, setLpf (8000.0, 1) },
        { 300, {} },
        { 4096, setHpf (180.0, -1) },
        { 200, setLpf (-1.0, 2) },
        { 128, setHpf (90.0, 1) },          // in the middle of the LPF's fade
        { 700, {} },
        { 2000, setHpf (-1.0, 0) },
        { 256, setLpf (8000.0 + 1.0e-7, -1) },
        { 256, setLpf (1.0e6, -1) },        // limited to 0.49 fs
        { 1500, {} },
        { 1, setLpf (2500.0, 0) },
        { 999, {} },
        { 512, {} },
    };

    // Bank, references and seed start afresh for each way of calling, so process and
    // processChannel are held to the same expected samples.
    for (auto useChannelCalls : { false, true })
    {
        SCOPED_TRACE (useChannelCalls ? "processChannel" : "process");
        Bank bank (48000.0);
        ReferenceChannels refs (48000.0);
        auto& refHpf = refs.hpf;
        auto& refLpf = refs.lpf;

        int seed = 10;

        for (const auto& step : steps)
        {
            // An empty change means the block just continues. The bank receives and publishes the
            // same targets once per reference channel before any audio runs, and this must act
            // like a single change.
            if (step.change)
                for (int c = 0; c < 2; ++c)
                    step.change (bank, refHpf[c], refLpf[c]);

            // The channels carry different signals but move in step.
            auto block = noise (2, step.blockSize, ++seed);
            auto expected = block;

            if (useChannelCalls)
                for (int c = 0; c < 2; ++c)
                    bank.eq.processChannel (block, c, step.blockSize);
            else
                bank.eq.process (block, step.blockSize);

            for (int c = 0; c < 2; ++c)
            {
                // HPF before LPF, as in the bank. Swapping them would change the rounding, and
                // during ramps the sound as well, so the samples would no longer match.
                refHpf[c].process (expected.getWritePointer (c), step.blockSize);
                refLpf[c].process (expected.getWritePointer (c), step.blockSize);

                for (int i = 0; i < step.blockSize; ++i)
                    ASSERT_EQ (block.getSample (c, i), expected.getSample (c, i))
                        << "block of " << step.blockSize << ", channel " << c << ", sample " << i;

                // Comparing the path after each block also pins the block in which a filter hands
                // over, which the samples alone might not reveal.
                EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, c), refHpf[c].kind);
                EXPECT_EQ (bank.eq.getProcessing (Filter::lpf, c), refLpf[c].kind);
            }
        }
    }
}

TEST (VHRN_DspEq, SteadyPathsMatchTheFrameworkFilterBitForBit)
{
    for (auto filter : { Filter::hpf, Filter::lpf })
    {
        for (auto state : { Eq::state12dB, Eq::state24dB })
        {
            const auto isHpf = filter == Filter::hpf;
            const auto cutoff = isHpf ? 95.0 : 7000.0;
            SCOPED_TRACE (testing::Message() << (isHpf ? "HPF " : "LPF ") << state);

            Bank bank (96000.0);
            bank.set (filter, cutoff, state);
            bank.settleAndClear();

            // One reference per channel is enough, because the bank's other filter stays off and
            // passes its input through unchanged.
            ReferenceFilter reference[] = { { isHpf, cutoff }, { isHpf, cutoff } };

            for (auto& r : reference)
            {
                // The state goes in before prepare, which then settles the weights on it and binds
                // the steady path, so this reference starts without a fade.
                r.state = state;
                r.prepare (96000.0);
            }

            for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
            {
                // 700 samples exceed the prepared 512, and three blocks in a row check that the
                // filter state carries over from one to the next.
                auto block = noise (2, 700, blockIndex);
                auto expected = block;
                bank.eq.process (block, 700);

                for (int c = 0; c < 2; ++c)
                {
                    reference[c].process (expected.getWritePointer (c), 700);

                    for (int i = 0; i < 700; ++i)
                        ASSERT_EQ (block.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
                }
            }
        }
    }
}

TEST (VHRN_DspEq, SlopeChangeFadesThenRunsTheSteadyPath)
{
    Bank bank (48000.0);
    bank.set (Filter::hpf, 120.0, Eq::state12dB);
    bank.settleAndClear();
    ASSERT_EQ (bank.eq.getProcessing (Filter::hpf, 0), Processing::oneStage);

    bank.set (Filter::hpf, 120.0, Eq::state24dB);
    // The same buffer is filtered again and again; its content does not matter, since only the
    // processing path is read in this part.
    auto block = noise (2, 480, 1);

    // 960 samples of fade; the block that finds the ramps settled hands over.
    const Processing expected[] = { Processing::transition, Processing::transition, Processing::twoStages };

    for (auto e : expected)
    {
        bank.eq.process (block, 480);
        EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, 0), e);
        EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, 1), e);
    }

    // Switched off, the filter fades out and then passes the input exactly.
    bank.set (Filter::hpf, 120.0, Eq::stateOff);

    // Four blocks make 1920 samples, enough for the 960 of the fade and for the following block
    // that finds it finished.
    for (int i = 0; i < 4; ++i)
        bank.eq.process (block, 480);

    EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, 0), Processing::passThrough);

    auto input = noise (2, 480, 2);
    auto output = input;
    bank.eq.process (output, 480);

    // Exact equality, since a weight left at the ramp's floor of 1e-6 would already be enough to
    // alter some samples.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 480; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));
}

TEST (VHRN_DspEq, ATinyCutoffChangeRunsOneTransitionBlock)
{
    Bank bank (48000.0);
    bank.set (Filter::lpf, 5000.0, Eq::state24dB);
    bank.settleAndClear();

    // 5e-7 Hz is below the ramp's threshold of 1e-6, so the cutoff is taken at once. A real ramp
    // would need 960 samples and could not be over after the 64 processed below.
    bank.eq.setTargetCutoff (Filter::lpf, 5000.0 + 5.0e-7);
    bank.eq.publishChanges();

    auto block = noise (2, 64, 1);
    bank.eq.process (block, 64);
    EXPECT_EQ (bank.eq.getProcessing (Filter::lpf, 0), Processing::twoStages);
}

TEST (VHRN_DspEq, RecoversFromNonFiniteInput)
{
    struct Case { const char* name; int state; bool inTransition; float bad; };
    const Case cases[] = {
        { "12 dB steady, NaN",       Eq::state12dB, false, std::numeric_limits<float>::quiet_NaN() },
        { "24 dB steady, infinity",  Eq::state24dB, false, std::numeric_limits<float>::infinity() },
        { "24 dB steady, NaN",       Eq::state24dB, false, std::numeric_limits<float>::quiet_NaN() },
        { "transition, -infinity",   Eq::state24dB, true,  -std::numeric_limits<float>::infinity() },
        { "transition, NaN",         Eq::state12dB, true,  std::numeric_limits<float>::quiet_NaN() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Bank bank (48000.0);
        bank.set (Filter::hpf, 80.0, c.state);
        bank.set (Filter::lpf, 9000.0, c.state);
        bank.settleAndClear();

        // The sum of both slopes minus the present one gives the other slope: 2 + 1 - 1 = 2 from
        // 12 dB/oct. The LPF thus sweeps and fades while the bad samples arrive, and the HPF stays
        // on its steady path.
        if (c.inTransition)
            bank.set (Filter::lpf, 3000.0, Eq::state24dB + Eq::state12dB - c.state);

        auto bad = noise (2, 256, 1);
        // Channel 0 is hit in mid-block and channel 1 on the very last sample, where only the
        // stored filter state can carry the damage into the next block.
        bad.setSample (0, 100, c.bad);
        bad.setSample (1, 255, c.bad);
        bank.eq.process (bad, 256);

        // The bad block's own output is not checked. In the transition cases the four blocks that
        // follow take the total to 1280 samples, past the ramp's 960, so the return to the steady
        // path is covered too.
        for (int i = 0; i < 4; ++i)
        {
            auto block = noise (2, 256, 2 + i);
            bank.eq.process (block, 256);
            EXPECT_TRUE (allFinite (block)) << "block " << i << " after the bad one";
        }
    }
}

TEST (VHRN_DspEq, ChannelCountsAndUnpreparedBank)
{
    const auto input = noise (4, 128, 1);

    // Runs a block through the bank and compares bytes with the input. The check works both ways:
    // channels from firstUntouched on must be identical, and those below it must have changed.
    auto untouchedChannels = [&] (Eq& eq, int bufferChannels, int firstUntouched)
    {
        juce::AudioBuffer<float> b (bufferChannels, 128);

        for (int c = 0; c < bufferChannels; ++c)
            b.copyFrom (c, 0, input, c, 0, 128);

        eq.process (b, 128);

        for (int c = 0; c < bufferChannels; ++c)
        {
            const auto same = std::memcmp (b.getReadPointer (c), input.getReadPointer (c), 128 * sizeof (float)) == 0;
            EXPECT_EQ (same, c >= firstUntouched) << "channel " << c;
        }
    };

    auto configured = [] (int channels)
    {
        auto eq = std::make_unique<Eq>();
        eq->prepare (48000.0, 128, channels);
        eq->setTargetCutoff (Filter::hpf, 200.0);
        eq->setTargetState (Filter::hpf, Eq::state12dB);
        eq->publishChanges();

        // 2048 samples of silence settle the filter before noise is sent in. The buffer has at
        // least one channel even for a bank prepared with none.
        juce::AudioBuffer<float> silence (juce::jmax (1, channels), 2048);
        silence.clear();
        eq->process (silence, 2048);
        return eq;
    };

    Eq unprepared;
    // Before prepare the channel count is -1, and the call below must leave both channels as they
    // were.
    EXPECT_EQ (unprepared.getNumChannels(), -1);
    untouchedChannels (unprepared, 2, 0);

    untouchedChannels (*configured (1), 2, 1);     // mono layout
    untouchedChannels (*configured (2), 4, 2);     // wider blocks: channels 0 and 1 only
    untouchedChannels (*configured (2), 1, 1);     // fewer channels than prepared
    untouchedChannels (*configured (0), 2, 0);
}

TEST (VHRN_DspEq, NonFiniteTargetsAreIgnored)
{
    Eq eq;
    eq.prepare (48000.0, 512, 2);
    eq.setTargetCutoff (Filter::hpf, 150.0);
    // Comparisons with NaN are false, so a range limit such as ReferenceFilter::limited would let
    // it through. Infinity could be limited to a number, but it is ignored as well and the earlier
    // 150 Hz stays.
    eq.setTargetCutoff (Filter::hpf, std::numeric_limits<double>::quiet_NaN());
    eq.setTargetCutoff (Filter::hpf, std::numeric_limits<double>::infinity());

    EXPECT_EQ (eq.getTargetCutoff (Filter::hpf, 0), 150.0);
    EXPECT_EQ (eq.getTargetCutoff (Filter::hpf, 1), 150.0);
}

TEST (VHRN_DspEq, ChannelsOutOfStepKeepTheirOwnCutoffs)
{
    // Channel 1 takes over a change one block later than channel 0, so the two
    // channels' ramps differ until both settle, while their sections share one
    // framework filter. Each channel must still follow its own reference.
    for (auto useChannelCalls : { false, true })
    {
        SCOPED_TRACE (useChannelCalls ? "processChannel" : "process");
        Bank bank (48000.0);
        ReferenceChannels refs (48000.0);
        auto& refHpf = refs.hpf;
        auto& refLpf = refs.lpf;

        // Changes the references of one channel only. The bank is set separately, once for both
        // channels, which lets a test choose the block in which a reference joins in.
        auto change = [&] (int channel, double hpfCutoff, int hpfState, double lpfCutoff, int lpfState)
        {
            refHpf[channel].setCutoff (hpfCutoff);
            refHpf[channel].setState (hpfState);
            refLpf[channel].setCutoff (lpfCutoff);
            refLpf[channel].setState (lpfState);
        };

        auto run = [&] (int blockIndex, int size, bool channel1Runs)
        {
            auto block = noise (2, size, 100 + blockIndex);
            auto expected = block;

            // Channel 0 can run alone only through processChannel, so a block without channel 1
            // takes this branch in both passes of the outer loop.
            if (useChannelCalls || ! channel1Runs)
            {
                bank.eq.processChannel (block, 0, size);

                if (channel1Runs)
                    bank.eq.processChannel (block, 1, size);
            }
            else
            {
                bank.eq.process (block, size);
            }

            // Without channel 1 its samples and its reference stay untouched, so only channel 0 is
            // compared.
            for (int c = 0; c < (channel1Runs ? 2 : 1); ++c)
            {
                refHpf[c].process (expected.getWritePointer (c), size);
                refLpf[c].process (expected.getWritePointer (c), size);

                for (int i = 0; i < size; ++i)
                    ASSERT_EQ (block.getSample (c, i), expected.getSample (c, i))
                        << "block " << blockIndex << ", channel " << c << ", sample " << i;
            }
        };

        bank.set (Filter::hpf, 60.0, Eq::state24dB);
        bank.set (Filter::lpf, 12000.0, Eq::state12dB);
        change (0, 60.0, Eq::state24dB, 12000.0, Eq::state12dB);
        change (1, 60.0, Eq::state24dB, 12000.0, Eq::state12dB);

        // Three blocks of 512 make 1536 samples. The 960-sample ramps end within the second block,
        // which leaves the third on the steady paths.
        for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
            run (blockIndex, 512, true);

        ASSERT_TRUE (bank.isSteady());

        bank.set (Filter::hpf, 200.0, Eq::state12dB);
        bank.set (Filter::lpf, 4000.0, Eq::state24dB);
        change (0, 200.0, Eq::state12dB, 4000.0, Eq::state24dB);
        // Channel 0 takes over the published change here, while channel 1 does not run and so has
        // not begun its ramps.
        run (3, 256, false);

        // The bank is not set again: channel 1 picks up the earlier change in block 4. Channel 0
        // finds its ramps settled in block 6, after 768 samples, and channel 1 in block 7.
        change (1, 200.0, Eq::state12dB, 4000.0, Eq::state24dB);

        // Channel 0 settles one block before channel 1, which then still sweeps
        // while channel 0 runs its steady paths.
        for (int blockIndex = 4; blockIndex < 10; ++blockIndex)
            run (blockIndex, 256, true);

        EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, 0), Processing::oneStage);
        EXPECT_EQ (bank.eq.getProcessing (Filter::hpf, 1), Processing::oneStage);
        EXPECT_EQ (bank.eq.getProcessing (Filter::lpf, 1), Processing::twoStages);
    }
}

TEST (VHRN_DspEq, TargetsSetBeforePrepareSoundSettledFromTheFirstSample)
{
    // A host restores a project (the targets arrive) and only then starts audio:
    // the first block must already be the settled filter, with no sweep from 0 Hz.
    struct Case { const char* name; Filter filter; double cutoff; int state; double toneHz; };
    const Case cases[] = {
        { "HPF 250 Hz, 24 dB/oct, 30 Hz tone",  Filter::hpf, 250.0,  Eq::state24dB, 30.0 },
        { "LPF 8 kHz, 24 dB/oct, 1 kHz tone",   Filter::lpf, 8000.0, Eq::state24dB, 1000.0 },
        { "HPF 90 Hz, 12 dB/oct, 200 Hz tone",  Filter::hpf, 90.0,   Eq::state12dB, 200.0 },
        { "LPF 2 kHz, 12 dB/oct, 3 kHz tone",   Filter::lpf, 2000.0, Eq::state12dB, 3000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr double fs = 48000.0;

        // Targets arrive in an unprepared bank, must be readable at once for channel 1 too, and
        // must then survive prepare.
        Eq early;
        early.setTargetCutoff (c.filter, c.cutoff);
        early.setTargetState (c.filter, c.state);
        early.publishChanges();
        EXPECT_EQ (early.getTargetCutoff (c.filter, 1), c.cutoff);
        EXPECT_EQ (early.getTargetState (c.filter, 1), c.state);
        early.prepare (fs, 512, 2);

        // The same filter once its ramps have long settled, its state cleared.
        Bank settled (fs);
        settled.set (c.filter, c.cutoff, c.state);
        settled.settleAndClear();

        for (int blockIndex = 0; blockIndex < 4; ++blockIndex)
        {
            auto block = tone (2, 512, c.toneHz, fs);
            auto expected = block;
            early.process (block, 512);
            settled.eq.process (expected, 512);

            // A transition here would mean that prepare had left a ramp running from the
            // construction values towards the stored targets.
            EXPECT_NE (early.getProcessing (c.filter, 0), Processing::transition);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (block.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << blockIndex << ", channel " << ch << ", sample " << i;
        }
    }
}

TEST (VHRN_DspEq, CutoffSweepsMoveMonotonicallyWithoutOvershoot)
{
    // A steady tone through a filter whose cutoff moves: the level moves from the
    // old settled level to the new one and never beyond either.
    struct Case { const char* name; Filter filter; double from, to, toneHz; };
    const Case cases[] = {
        { "LPF down 8 kHz to 1 kHz",  Filter::lpf, 8000.0, 1000.0, 2400.0 },
        { "LPF up 1 kHz to 8 kHz",    Filter::lpf, 1000.0, 8000.0, 2400.0 },
        { "HPF up 150 Hz to 1.5 kHz", Filter::hpf, 150.0,  1500.0, 600.0 },
        { "HPF down 1.5 kHz to 150 Hz", Filter::hpf, 1500.0, 150.0, 600.0 },
    };

    constexpr double fs = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 40 samples for the 2400 Hz tone and 160 for the 600 Hz tone. Whole periods keep the RMS
        // free of ripple from the tone's phase.
        const auto window = (int) std::lround (2.0 * fs / c.toneHz);   // two periods
        const auto isHpf = c.filter == Filter::hpf;
        // The settled levels come from the formula. For the first case they are about -0.05 dB at
        // a cutoff of 8 kHz and -30.9 dB at 1 kHz.
        const auto fromDb = butterworthDb (isHpf, 2, c.toneHz, c.from, fs);
        const auto toDb = butterworthDb (isHpf, 2, c.toneHz, c.to, fs);

        Bank bank (fs);
        bank.set (c.filter, c.from, Eq::state24dB);
        bank.settleAndClear();

        // Settle on the tone first, then move the cutoff.
        auto lead = tone (2, 48 * window, c.toneHz, fs);
        // 48 windows are 96 whole periods, so the tone of the sweep buffer, which starts again at
        // phase zero, continues this one without a click that would disturb the levels.
        bank.eq.process (lead, lead.getNumSamples());
        EXPECT_NEAR (windowGainsDb (lead, window).back(), fromDb, 0.05);

        bank.set (c.filter, c.to, Eq::state24dB);
        // 2400 samples hold the 960-sample ramp and leave 1440 for the filter to die down to its
        // new level, which the last window is checked against.
        auto sweep = tone (2, 2400, c.toneHz, fs);
        bank.eq.process (sweep, sweep.getNumSamples());

        const auto gains = windowGainsDb (sweep, window);
        const auto falling = toDb < fromDb;
        // 0.3 dB of slack on both sides, because a window measured during the sweep mixes several
        // cutoffs and does not show a settled level.
        const auto lowest = juce::jmin (fromDb, toDb) - 0.3, highest = juce::jmax (fromDb, toDb) + 0.3;

        for (size_t k = 0; k < gains.size(); ++k)
        {
            EXPECT_GE (gains[k], lowest) << "window " << k;
            EXPECT_LE (gains[k], highest) << "window " << k;

            // Compares neighbouring windows in the direction of the sweep: a falling level may
            // rise by at most 0.3 dB from one window to the next, and a rising one may fall by no
            // more than that.
            if (k > 0)
                EXPECT_LE (falling ? gains[k] - gains[k - 1] : gains[k - 1] - gains[k], 0.3) << "window " << k;
        }

        EXPECT_NEAR (gains.back(), toDb, 0.05);
    }
}
