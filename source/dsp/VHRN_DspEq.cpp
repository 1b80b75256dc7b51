#include "dsp/VHRN_DspEq.h"

#include "dsp/FastTan.h"

#include <type_traits>

namespace
{
   #if JUCE_GCC || JUCE_CLANG
    // Two channels that move in step share every coefficient, so their states
    // can sit side by side in one vector register.
    typedef double Double2 __attribute__ ((vector_size (16)));
    typedef float Float2 __attribute__ ((vector_size (8)));
    constexpr bool canPairChannels = true;
   #else
    constexpr bool canPairChannels = false;
   #endif

    /** The values of one or two channels: a double, or a pair of doubles. */
    template <int numLinked>
    struct LanesOf { using Type = double; };

   #if JUCE_GCC || JUCE_CLANG
    template <>
    struct LanesOf<2> { using Type = Double2; };
   #endif

    template <int numLinked>
    using Lanes = typename LanesOf<numLinked>::Type;

    /** Rounds to the precision of the audio samples between sections. */
    template <typename SampleType>
    inline double roundToSample (double v) noexcept    { return (double) (SampleType) v; }

   #if JUCE_GCC || JUCE_CLANG
    template <typename SampleType>
    inline Double2 roundToSample (Double2 v) noexcept
    {
        static_assert (std::is_same_v<SampleType, float>, "paired channels carry float samples");
        return __builtin_convertvector (__builtin_convertvector (v, Float2), Double2);
    }
   #endif

    /** One step of a TPT state-variable section, the arithmetic of
        juce::dsp::StateVariableTPTFilter, for one channel or two side by side. */
    template <bool isHighPass, typename T>
    inline T processSection (T& s1, T& s2, double g, double h, double R2, T x) noexcept
    {
        const T yHP = h * (x - s1 * (g + R2) - s2);
        const T yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const T yLP = yBP * g + s2;
        s2 = yBP * g + yLP;

        if constexpr (isHighPass)
            return yHP;
        else
            return yLP;
    }

    /** Snaps denormal-sized state to zero and clears a state that non-finite
        input has poisoned, so one bad block cannot silence the filter for good. */
    template <typename Stage>
    inline void sanitise (Stage& s) noexcept
    {
        if (! (std::isfinite (s.s1) && std::isfinite (s.s2)))
        {
            s.s1 = s.s2 = 0.0;
            return;
        }

        constexpr double threshold = 1.0e-8f;   // the framework's snap-to-zero limit

        for (auto* v : { &s.s1, &s.s2 })
            if (! (*v < -threshold || *v > threshold))
                *v = 0.0;
    }
}

//==============================================================================
template <typename SampleType>
void VHRN_DspEq<SampleType>::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    jassert (newSampleRate > 0.0);
    jassert (maximumBlockSize > 0);
    jassert (newNumChannels <= 2);
    juce::ignoreUnused (maximumBlockSize);

    numChannels = juce::jlimit (0, 2, newNumChannels);
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const auto rampLength = juce::jmax (1, (int) juce::jmin (0.02 * sampleRate, 1.0e7));
    const auto maximumCutoff = maximumCutoffRatio * sampleRate;

    for (int c = 0; c < numChannels; ++c)
    {
        for (auto* filters : { &hpf, &lpf })
        {
            auto& f = (*filters)[(size_t) c];

            // A sweep may not start or end above the new Nyquist limit.
            f.cutoffRamp.currentValue = juce::jmin (f.cutoffRamp.currentValue, maximumCutoff);
            f.cutoffRamp.target       = juce::jmin (f.cutoffRamp.target, maximumCutoff);

            for (auto* ramp : { &f.cutoffRamp, &f.oneStageWeight, &f.twoStageWeight })
                ramp->setRampLengthAndSnap (rampLength);

            const auto cutoff = limitTargetCutoff (f.cutoff.load());
            f.coefficients = makeCoefficients (cutoff);
            f.coefficientsCutoff = cutoff;
            f.stage1 = {};
            f.stage2 = {};
            f.appliedState = f.state.load();
            bindSteadyProcessing (f);
        }
    }
}

//==============================================================================
template <typename SampleType>
void VHRN_DspEq<SampleType>::setTargetCutoff (FilterId filter, double cutoffHz) noexcept
{
    if (! std::isfinite (cutoffHz))
        return;

    auto& filters = getFilters (filter);

    for (int c = 0; c < numChannels; ++c)
    {
        filters[(size_t) c].cutoff.exchange (cutoffHz);
        filters[(size_t) c].cutoffChanged.exchange (true);
    }
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::setTargetState (FilterId filter, int newState) noexcept
{
    auto& filters = getFilters (filter);

    for (int c = 0; c < numChannels; ++c)
    {
        filters[(size_t) c].state.exchange (newState);
        filters[(size_t) c].stateChanged.exchange (true);
    }
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::publishChanges() noexcept
{
    for (int c = 0; c < numChannels; ++c)
        pending[(size_t) c].exchange (true);
}

template <typename SampleType>
double VHRN_DspEq<SampleType>::getTargetCutoff (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, 2) ? getFilters (filter)[(size_t) channel].cutoff.load() : 0.0;
}

template <typename SampleType>
int VHRN_DspEq<SampleType>::getTargetState (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, 2) ? getFilters (filter)[(size_t) channel].state.load() : stateOff;
}

template <typename SampleType>
typename VHRN_DspEq<SampleType>::Processing VHRN_DspEq<SampleType>::getProcessing (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, 2) ? getFilters (filter)[(size_t) channel].processing : Processing::passThrough;
}

//==============================================================================
template <typename SampleType>
double VHRN_DspEq<SampleType>::limitTargetCutoff (double cutoffHz) const noexcept
{
    return juce::jlimit (minimumCutoffHz, maximumCutoffRatio * sampleRate, cutoffHz);
}

template <typename SampleType>
typename VHRN_DspEq<SampleType>::Coefficients VHRN_DspEq<SampleType>::makeCoefficients (double cutoffHz) const noexcept
{
    // Ramps never leave [floor, 0.49 fs] once prepared; the limit keeps the
    // coefficients valid whatever a ramp holds.
    const auto a = juce::jlimit (RampedValue::multiplicativeFloor, maximumCutoffRatio * sampleRate, cutoffHz);

    Coefficients k;
    k.g = std::tan (juce::MathConstants<double>::pi * a / sampleRate);
    k.h = 1.0 / (1.0 + R2 * k.g + k.g * k.g);
    return k;
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::bindSteadyProcessing (FilterChannel& f) noexcept
{
    f.transitionActive = false;

    switch (f.appliedState)
    {
        case stateOff:  f.processing = Processing::passThrough; break;
        case state12dB: f.processing = Processing::oneStage;    break;
        case state24dB: f.processing = Processing::twoStages;   break;
        default:        break;  // an unknown state keeps the path it has
    }
}

//==============================================================================
template <typename SampleType>
void VHRN_DspEq<SampleType>::applyPendingChanges (int channel) noexcept
{
    if (! juce::isPositiveAndBelow (channel, numChannels))
        return;

    if (! pending[(size_t) channel].exchange (false))
        return;

    for (auto* filters : { &hpf, &lpf })
    {
        auto& f = (*filters)[(size_t) channel];

        if (f.cutoffChanged.exchange (false))
        {
            f.cutoffRamp.startMultiplicativeRamp (limitTargetCutoff (f.cutoff.load()));
            f.transitionActive = true;
            f.processing = Processing::transition;
        }
    }

    for (auto* filters : { &hpf, &lpf })
    {
        auto& f = (*filters)[(size_t) channel];

        if (f.stateChanged.exchange (false))
        {
            f.appliedState = f.state.load();
            f.oneStageWeight.startMultiplicativeRamp (f.appliedState == state12dB ? 1.0 : 0.0);
            f.twoStageWeight.startMultiplicativeRamp (f.appliedState == state24dB ? 1.0 : 0.0);
            f.transitionActive = true;
            f.processing = Processing::transition;
        }
    }
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::processChannel (juce::AudioBuffer<SampleType>& buffer, int channel, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    if (! (juce::isPositiveAndBelow (channel, numChannels) && channel < buffer.getNumChannels()))
        return;

    numSamples = juce::jlimit (0, buffer.getNumSamples(), numSamples);
    applyPendingChanges (channel);

    SampleType* data[] = { buffer.getWritePointer (channel) };
    FilterChannel* h[] = { &hpf[(size_t) channel] };
    FilterChannel* l[] = { &lpf[(size_t) channel] };
    runChannels<1> (h, l, data, numSamples);
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::process (juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    const auto channelCount = juce::jmin (numChannels, buffer.getNumChannels());

    if (channelCount <= 0)
        return;

    numSamples = juce::jlimit (0, buffer.getNumSamples(), numSamples);

    for (int c = 0; c < channelCount; ++c)
        applyPendingChanges (c);

    auto* const* channelData = buffer.getArrayOfWritePointers();

    if constexpr (canPairChannels && std::is_same_v<SampleType, float>)
    {
        if (channelCount == 2 && movesInStep (hpf[0], hpf[1]) && movesInStep (lpf[0], lpf[1]))
        {
            FilterChannel* h[] = { &hpf[0], &hpf[1] };
            FilterChannel* l[] = { &lpf[0], &lpf[1] };
            runChannels<2> (h, l, channelData, numSamples);
            return;
        }
    }

    for (int c = 0; c < channelCount; ++c)
    {
        SampleType* data[] = { channelData[c] };
        FilterChannel* h[] = { &hpf[(size_t) c] };
        FilterChannel* l[] = { &lpf[(size_t) c] };
        runChannels<1> (h, l, data, numSamples);
    }
}

//==============================================================================
template <typename SampleType>
bool VHRN_DspEq<SampleType>::movesInStep (const FilterChannel& a, const FilterChannel& b) noexcept
{
    return a.processing == b.processing
        && a.transitionActive == b.transitionActive
        && a.coefficients.g == b.coefficients.g
        && a.coefficients.h == b.coefficients.h
        && a.coefficientsCutoff == b.coefficientsCutoff
        && a.appliedState == b.appliedState
        && a.cutoffRamp == b.cutoffRamp
        && a.oneStageWeight == b.oneStageWeight
        && a.twoStageWeight == b.twoStageWeight;
}

/** One filter's work over a block, for one channel or for two channels that
    move in step (the first channel's ramps then drive both). The state lives in
    locals during the block and is written back by finish(). */
template <typename SampleType>
template <bool isHighPass, typename VHRN_DspEq<SampleType>::Processing mode, int numLinked>
struct VHRN_DspEq<SampleType>::Runner
{
    using Values = Lanes<numLinked>;

    /** Samples whose ramp values and coefficients are worked out ahead of the
        filtering, so that no function call interrupts the filter loop. */
    static constexpr int chunkSize = 64;

    Runner (VHRN_DspEq& ownerToUse, FilterChannel* const* filtersToUse) noexcept
        : owner (ownerToUse), filters (filtersToUse), lead (*filtersToUse[0]),
          k (lead.coefficients), kCutoff (lead.coefficientsCutoff)
    {
        if constexpr (numLinked == 1)
        {
            s1 = { filters[0]->stage1.s1, filters[0]->stage1.s2 };
            s2 = { filters[0]->stage2.s1, filters[0]->stage2.s2 };
        }
        else
        {
            s1 = { Values { filters[0]->stage1.s1, filters[1]->stage1.s1 }, Values { filters[0]->stage1.s2, filters[1]->stage1.s2 } };
            s2 = { Values { filters[0]->stage2.s1, filters[1]->stage2.s1 }, Values { filters[0]->stage2.s2, filters[1]->stage2.s2 } };
        }
    }

    /** Advances the ramps over the next count samples and makes the
        coefficients for each of them (transitions only). */
    void beginChunk (int count) noexcept
    {
        if constexpr (mode == Processing::transition)
        {
            // Local copies keep the ramps in registers across the loop.
            auto cutoffRamp = lead.cutoffRamp;
            auto oneStageWeight = lead.oneStageWeight;
            auto twoStageWeight = lead.twoStageWeight;
            auto active = lead.transitionActive;
            const auto cutoffWasSettled = cutoffRamp.isSettled();

            for (int j = 0; j < count; ++j)
            {
                const auto wasSettled = cutoffRamp.isSettled()
                                     && oneStageWeight.isSettled()
                                     && twoStageWeight.isSettled();

                cutoffs[j] = cutoffRamp.advanceMultiplicative();
                oneStageWeights[j] = oneStageWeight.advanceMultiplicative();
                twoStageWeights[j] = twoStageWeight.advanceMultiplicative();

                if (wasSettled)
                    active = false;
            }

            lead.cutoffRamp = cutoffRamp;
            lead.oneStageWeight = oneStageWeight;
            lead.twoStageWeight = twoStageWeight;
            lead.transitionActive = active;

            if (count <= 0)
                return;

            // Both sections take the ramp's cutoff; a settled cutoff keeps its coefficients.
            if (cutoffWasSettled && cutoffs[0] == kCutoff)
            {
                for (int j = 0; j < count; ++j)
                {
                    gs[j] = k.g;
                    hs[j] = k.h;
                }

                return;
            }

            const auto minimumCutoff = RampedValue::multiplicativeFloor;
            const auto maximumCutoff = maximumCutoffRatio * owner.sampleRate;
            const auto radiansPerHz = juce::MathConstants<double>::pi / owner.sampleRate;

            for (int j = 0; j < count; ++j)
            {
                const auto a = juce::jmin (maximumCutoff, juce::jmax (minimumCutoff, cutoffs[j]));
                const auto g = fastTanBelowHalfPi (a * radiansPerHz);
                gs[j] = g;
                hs[j] = 1.0 / (1.0 + R2 * g + g * g);
            }

            k = { gs[count - 1], hs[count - 1] };
            kCutoff = cutoffs[count - 1];
        }
        else
        {
            juce::ignoreUnused (count);
        }
    }

    /** Filters sample j of the chunk; the result is rounded to sample precision. */
    Values process (int j, Values x) noexcept
    {
        if constexpr (mode == Processing::passThrough)
        {
            juce::ignoreUnused (j);
            return x;
        }
        else if constexpr (mode == Processing::oneStage)
        {
            juce::ignoreUnused (j);
            return roundToSample<SampleType> (processSection<isHighPass> (s1.s1, s1.s2, k.g, k.h, R2, x));
        }
        else if constexpr (mode == Processing::twoStages)
        {
            juce::ignoreUnused (j);
            const auto y1 = roundToSample<SampleType> (processSection<isHighPass> (s1.s1, s1.s2, k.g, k.h, R2, x));
            return roundToSample<SampleType> (processSection<isHighPass> (s2.s1, s2.s2, k.g, k.h, R2, y1));
        }
        else
        {
            const auto g = gs[j], h = hs[j], b = oneStageWeights[j], w = twoStageWeights[j];
            const auto y1 = roundToSample<SampleType> (processSection<isHighPass> (s1.s1, s1.s2, g, h, R2, x));
            const auto y2 = roundToSample<SampleType> (processSection<isHighPass> (s2.s1, s2.s2, g, h, R2, y1));
            return roundToSample<SampleType> (x * (1.0 - (b + w)) + y1 * b + y2 * w);
        }
    }

    /** Stores the state, and hands a finished transition to its steady path. */
    void finish() noexcept
    {
        if constexpr (mode == Processing::passThrough)
            return;

        for (int c = 0; c < numLinked; ++c)
        {
            auto& f = *filters[c];
            f.stage1 = lane (s1, c);
            sanitise (f.stage1);

            // A one-stage path leaves the second section as it was.
            if constexpr (mode != Processing::oneStage)
            {
                f.stage2 = lane (s2, c);
                sanitise (f.stage2);
            }
        }

        if constexpr (mode == Processing::transition)
        {
            lead.coefficients = k;
            lead.coefficientsCutoff = kCutoff;

            for (int c = 0; c < numLinked; ++c)
            {
                auto& f = *filters[c];

                if (c > 0)
                {
                    f.cutoffRamp = lead.cutoffRamp;
                    f.oneStageWeight = lead.oneStageWeight;
                    f.twoStageWeight = lead.twoStageWeight;
                    f.coefficients = lead.coefficients;
                    f.coefficientsCutoff = lead.coefficientsCutoff;
                    f.transitionActive = lead.transitionActive;
                }

                if (! f.transitionActive)
                    owner.bindSteadyProcessing (f);
            }
        }
    }

    /** A section's two state values across the linked channels. */
    struct LaneStage
    {
        Values s1, s2;
    };

    static Stage lane (const LaneStage& s, int c) noexcept
    {
        if constexpr (numLinked == 1)
        {
            juce::ignoreUnused (c);
            return { s.s1, s.s2 };
        }
        else
        {
            return { s.s1[c], s.s2[c] };
        }
    }

    VHRN_DspEq& owner;
    FilterChannel* const* filters;
    FilterChannel& lead;
    LaneStage s1, s2;
    Coefficients k;
    double kCutoff;

    // Transitions only: the chunk's ramp values and coefficients.
    static constexpr size_t chunkArraySize = mode == Processing::transition ? (size_t) chunkSize : 1;
    double cutoffs[chunkArraySize], oneStageWeights[chunkArraySize], twoStageWeights[chunkArraySize];
    double gs[chunkArraySize], hs[chunkArraySize];
};

template <typename SampleType>
template <int numLinked>
void VHRN_DspEq<SampleType>::runChannels (FilterChannel* const* hpfs, FilterChannel* const* lpfs,
                                          SampleType* const* channelData, int numSamples) noexcept
{
    switch (hpfs[0]->processing)
    {
        case Processing::passThrough:  runWithHpfMode<Processing::passThrough, numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::oneStage:     runWithHpfMode<Processing::oneStage,    numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::twoStages:    runWithHpfMode<Processing::twoStages,   numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::transition:   runWithHpfMode<Processing::transition,  numLinked> (hpfs, lpfs, channelData, numSamples); break;
        default:                       break;
    }
}

template <typename SampleType>
template <typename VHRN_DspEq<SampleType>::Processing hpfMode, int numLinked>
void VHRN_DspEq<SampleType>::runWithHpfMode (FilterChannel* const* hpfs, FilterChannel* const* lpfs,
                                             SampleType* const* channelData, int numSamples) noexcept
{
    switch (lpfs[0]->processing)
    {
        case Processing::passThrough:  runBlock<hpfMode, Processing::passThrough, numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::oneStage:     runBlock<hpfMode, Processing::oneStage,    numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::twoStages:    runBlock<hpfMode, Processing::twoStages,   numLinked> (hpfs, lpfs, channelData, numSamples); break;
        case Processing::transition:   runBlock<hpfMode, Processing::transition,  numLinked> (hpfs, lpfs, channelData, numSamples); break;
        default:                       break;
    }
}

template <typename SampleType>
template <typename VHRN_DspEq<SampleType>::Processing hpfMode, typename VHRN_DspEq<SampleType>::Processing lpfMode, int numLinked>
void VHRN_DspEq<SampleType>::runBlock (FilterChannel* const* hpfs, FilterChannel* const* lpfs,
                                       SampleType* const* channelData, int numSamples) noexcept
{
    if constexpr (hpfMode == Processing::passThrough && lpfMode == Processing::passThrough)
    {
        juce::ignoreUnused (hpfs, lpfs, channelData, numSamples);
    }
    else
    {
        // The high-pass filter, then the low-pass filter, sample by sample: the
        // result is the same as two passes over the block, but the independent
        // sections of both filters and both channels overlap in the pipeline.
        using HighRunner = Runner<true, hpfMode, numLinked>;
        HighRunner high (*this, hpfs);
        Runner<false, lpfMode, numLinked> low (*this, lpfs);

        auto* const left = channelData[0];
        auto* const right = channelData[numLinked - 1];

        for (int start = 0; start < numSamples; start += HighRunner::chunkSize)
        {
            const auto count = juce::jmin (HighRunner::chunkSize, numSamples - start);
            high.beginChunk (count);
            low.beginChunk (count);

            for (int j = 0; j < count; ++j)
            {
                const auto i = start + j;

                if constexpr (numLinked == 1)
                {
                    left[i] = (SampleType) low.process (j, high.process (j, (double) left[i]));
                }
                else
                {
                    const auto y = low.process (j, high.process (j, Lanes<2> { (double) left[i], (double) right[i] }));
                    left[i] = (SampleType) y[0];
                    right[i] = (SampleType) y[1];
                }
            }
        }

        high.finish();
        low.finish();
    }
}

template class VHRN_DspEq<float>;
