#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/RampedValue.h"

#include <atomic>

/**
    The tube-style transfer curve behind "THD": two lookup tables and an offset,
    built once per process and shared, read-only, by every instance and thread.
*/
struct HrnThdCurve
{
    /** The process-wide curve. The first call builds it (thread-safe); call it
        before audio starts so that no audio callback pays for the build. */
    static const HrnThdCurve& get();

    /** The saturated sample for x. Non-finite input reads the ends of the
        tables (NaN the lower end) instead of indexing outside them. */
    float saturate (float x) const noexcept
    {
        constexpr float drive = 15.848933f;     // +24 dB
        constexpr float limit = 20.0f;

        // Clamped so that NaN lands on the lower end (max (-limit, NaN) is -limit).
        const auto u = std::min (limit, std::max (-limit, x * drive));

        const auto p = tube1.processSampleUnchecked (u);
        const auto q = tube2.processSampleUnchecked (-u);   // the second half sees the inverted drive
        return ((p - q) - offset) * 0.5f * 0.0969393f;
    }

    juce::dsp::LookupTableTransform<float> tube1;   ///< first push-pull half, inputs -20..20
    juce::dsp::LookupTableTransform<float> tube2;   ///< second half, inputs -20..20
    float offset = 0.0f;                            ///< tube1 (0) - tube2 (0), through the tables

private:
    HrnThdCurve();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HrnThdCurve)
};

//==============================================================================
/**
    The output stage of the digital path: the "THD" saturation mixed with the
    dry signal, the "MAKEUP" gain, and the "ENGAGE" cross-fade between that
    processed signal and the signal entering the stage.

    All five gains move through 100 ms linear ramps. The setters run on the
    message thread and only publish new targets through atomics; prepare(),
    reset() and process() take them over, so each change starts at a sample
    boundary and the ramps belong to the audio side alone (whichever host thread
    prepares, resets or processes, never two at once). Targets published before
    the first prepare() wait for it, and it settles every ramp on them.
*/
template <typename SampleType>
class HrnThd
{
public:
    /** Creates the stage with the curve ready and the ramps at their construction
        values (engage 1, every other gain 0); ramps are 100 samples long until
        prepare(). The owner sets the first targets. */
    HrnThd()
    {
        HrnThdCurve::get();
    }

    //==============================================================================
    /** The saturation curve: a +24 dB drive into two unequal tube halves, flat
        beyond |x| = 1.262 at about +1.007 and -1.045; saturate (0) is exactly 0. */
    static SampleType saturate (SampleType x) noexcept
    {
        return static_cast<SampleType> (HrnThdCurve::get().saturate (static_cast<float> (x)));
    }

    //==============================================================================
    /** Sets 100 ms ramps for the sample rate (in Hz) and settles every ramp on its
        latest target. Audio side, while no block is processed. */
    void prepare (double sampleRate)
    {
        jassert (sampleRate > 0.0);
        const auto rampLength = sampleRate > 0.0 ? (int) juce::jmin (sampleRate * 0.1, 1.0e7) : 1;

        applyPendingTargets();

        for (auto* ramp : { &engage, &bypass, &wet, &dry, &makeup })
            ramp->setRampLengthAndSnap (rampLength);
    }

    /** Ends every ramp on its latest target at once. Audio side, while no block
        is processed. */
    void reset() noexcept
    {
        applyPendingTargets();

        for (auto* ramp : { &engage, &bypass, &wet, &dry, &makeup })
            ramp->snapToTarget();
    }

    /** ENGAGE: true fades to the processed signal, false to the signal entering the stage. */
    void setEngage (bool shouldBeOn)
    {
        engageTarget.store (shouldBeOn);
        publish (engageChanged);
    }

    /** THD: the saturated share of the signal in percent, 0..100. */
    void setThd (double percentWet)
    {
        if (! std::isfinite (percentWet))
            return;

        thdTarget.store (percentWet);
        publish (thdChanged);
    }

    /** MAKEUP: gain of the processed signal in dB (-10..+10). */
    void setMakeup (double decibels)
    {
        if (! std::isfinite (decibels))
            return;

        makeupTarget.store (decibels);
        publish (makeupChanged);
    }

    //==============================================================================
    /** Runs the stage in place on the first numSamples samples of every channel.
        Blocks with fewer than two channels are left untouched. Audio thread. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        jassert (numSamples <= buffer.getNumSamples());
        numSamples = juce::jmin (numSamples, buffer.getNumSamples());
        const auto numChannels = buffer.getNumChannels();

        if (numChannels < 2 || numSamples <= 0)
            return;

        applyPendingTargets();

        const auto& curve = HrnThdCurve::get();
        auto* const* channels = buffer.getArrayOfWritePointers();

        // Per-sample gains while any ramp runs; all ramps settle within the
        // longest countdown.
        const auto numRamping = juce::jmin (numSamples, longestCountdown());

        for (int i = 0; i < numRamping; ++i)
        {
            const auto w  = (float) wet.advanceLinear();
            const auto d  = (float) dry.advanceLinear();
            const auto dB = (float) makeup.advanceLinear();
            const auto e  = (float) engage.advanceLinear();
            const auto b  = (float) bypass.advanceLinear();
            const auto g  = decibelsToGain (dB);

            for (int c = 0; c < numChannels; ++c)
            {
                const auto x = channels[c][i];
                channels[c][i] = ((curve.saturate (x) * w + x * d) * g) * e + x * b;
            }
        }

        if (numRamping == numSamples)
            return;

        const auto w = (float) wet.currentValue;
        const auto d = (float) dry.currentValue;
        const auto g = decibelsToGain ((float) makeup.currentValue);
        const auto e = (float) engage.currentValue;
        const auto b = (float) bypass.currentValue;

        // Settled at unity: the formula would return every sample unchanged.
        if (w == 0.0f && d == 1.0f && g == 1.0f && e == 1.0f && b == 0.0f)
            return;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* data = channels[c];

            for (int i = numRamping; i < numSamples; ++i)
            {
                const auto x = data[i];
                data[i] = ((curve.saturate (x) * w + x * d) * g) * e + x * b;
            }
        }
    }

    //==============================================================================
    // The ramps belong to the audio side; read them only while no block runs.
    RampedValue engage { 1.0, 1.0 };   ///< gain of the processed signal
    RampedValue bypass { 0.0, 0.0 };   ///< gain of the signal entering the stage
    RampedValue wet    { 0.0, 0.0 };   ///< gain of the saturated signal
    RampedValue dry    { 0.0, 0.0 };   ///< gain of the clean signal
    RampedValue makeup { 0.0, 0.0 };   ///< make-up level in dB

private:
    enum ChangeFlags { engageChanged = 1, thdChanged = 2, makeupChanged = 4 };

    static float decibelsToGain (float dB) noexcept
    {
        return dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f;
    }

    int longestCountdown() const noexcept
    {
        return juce::jmax (engage.countdown, bypass.countdown, wet.countdown,
                           juce::jmax (dry.countdown, makeup.countdown));
    }

    void publish (int flag) noexcept
    {
        pendingChanges.fetch_or (flag);
    }

    void applyPendingTargets() noexcept
    {
        const auto changes = pendingChanges.exchange (0);

        if (changes == 0)
            return;

        if ((changes & engageChanged) != 0)
        {
            const auto on = engageTarget.load();
            engage.startLinearRamp (on ? 1.0 : 0.0);
            bypass.startLinearRamp (on ? 0.0 : 1.0);
        }

        if ((changes & thdChanged) != 0)
        {
            const auto percent = thdTarget.load();
            wet.startLinearRamp (0.01 * percent);
            dry.startLinearRamp (1.0 - 0.01 * percent);
        }

        if ((changes & makeupChanged) != 0)
            makeup.startLinearRamp (makeupTarget.load());
    }

    std::atomic<bool> engageTarget { true };
    std::atomic<double> thdTarget { 0.0 }, makeupTarget { 0.0 };
    std::atomic<int> pendingChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HrnThd)
};
