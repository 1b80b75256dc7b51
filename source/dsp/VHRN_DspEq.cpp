#include "dsp/VHRN_DspEq.h"

#include <cmath>

namespace
{
    /** v rounded to the precision of the audio samples, returned as a double.

        GCC 12 can lose this rounding: when its SLP vectoriser pairs two such
        double-to-float-to-double round trips (one per channel), it folds the
        pair away and the value stays unrounded. The empty asm statement makes
        the rounded value opaque, so no pass can fold it; it costs nothing. */
    template <typename SampleType>
    inline double roundToSample (double v) noexcept
    {
        auto rounded = static_cast<SampleType> (v);

       #if JUCE_GCC && JUCE_INTEL
        asm ("" : "+x" (rounded));
       #elif JUCE_GCC && JUCE_ARM
        asm ("" : "+w" (rounded));
       #endif

        return static_cast<double> (rounded);
    }
}

//==============================================================================
template <typename SampleType>
void VHRN_DspEq<SampleType>::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    jassert (newSampleRate > 0.0);
    jassert (maximumBlockSize > 0);
    jassert (newNumChannels <= maxChannels);

    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto rampLength = juce::jmax (1, (int) juce::jmin (0.02 * sampleRate, 1.0e7));

    for (auto* filter : { &hpf, &lpf })
    {
        for (auto& f : filter->channels)
            for (auto* ramp : { &f.cutoffRamp, &f.oneStageWeight, &f.twoStageWeight })
                ramp->setRampLengthAndSnap (rampLength);

        // Every lane exists whatever the channel count, so lanes never move.
        auto& sections = filter->sections;
        sections.setType (filter == &hpf ? juce::dsp::StateVariableTPTFilterType::highpass
                                         : juce::dsp::StateVariableTPTFilterType::lowpass);
        sections.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), (juce::uint32) (2 * maxChannels) });
        sections.setResonance (resonance);
    }

    numChannels.store (juce::jlimit (0, maxChannels, newNumChannels), std::memory_order_relaxed);
    settleOnTargets();
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::reset() noexcept
{
    for (auto* filter : { &hpf, &lpf })
        filter->sections.reset();

    settleOnTargets();
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::settleOnTargets() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
    {
        // Flags are cleared before the targets are read: a change published
        // meanwhile keeps its flags and is taken over by the next block.
        pending[(size_t) c].exchange (false);

        for (auto* filter : { &hpf, &lpf })
        {
            auto& f = filter->channels[(size_t) c];
            f.cutoffChanged.exchange (false);
            f.stateChanged.exchange (false);

            f.appliedState = f.state.load();
            f.cutoffRamp.setCurrentAndTargetValue (limitTargetCutoff (f.cutoff.load()));
            f.oneStageWeight.setCurrentAndTargetValue (f.appliedState == state12dB ? 1.0 : 0.0);
            f.twoStageWeight.setCurrentAndTargetValue (f.appliedState == state24dB ? 1.0 : 0.0);
            f.sectionCutoff = f.cutoffRamp.currentValue;
            bindSteadyProcessing (f);
        }
    }

    for (auto* filter : { &hpf, &lpf })
        filter->sections.setCutoffFrequency (filter->channels[0].sectionCutoff);
}

//==============================================================================
template <typename SampleType>
void VHRN_DspEq<SampleType>::setTargetCutoff (FilterId filter, double cutoffHz) noexcept
{
    if (! std::isfinite (cutoffHz))
        return;

    for (auto& f : getFilter (filter).channels)
    {
        f.cutoff.exchange (cutoffHz);
        f.cutoffChanged.exchange (true);
    }
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::setTargetState (FilterId filter, int newState) noexcept
{
    for (auto& f : getFilter (filter).channels)
    {
        f.state.exchange (newState);
        f.stateChanged.exchange (true);
    }
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::publishChanges() noexcept
{
    for (auto& p : pending)
        p.exchange (true);
}

template <typename SampleType>
double VHRN_DspEq<SampleType>::getTargetCutoff (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, maxChannels) ? getFilter (filter).channels[(size_t) channel].cutoff.load() : 0.0;
}

template <typename SampleType>
int VHRN_DspEq<SampleType>::getTargetState (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, maxChannels) ? getFilter (filter).channels[(size_t) channel].state.load() : stateOff;
}

template <typename SampleType>
typename VHRN_DspEq<SampleType>::Processing VHRN_DspEq<SampleType>::getProcessing (FilterId filter, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, maxChannels) ? getFilter (filter).channels[(size_t) channel].processing
                                                           : Processing::passThrough;
}

//==============================================================================
template <typename SampleType>
double VHRN_DspEq<SampleType>::limitTargetCutoff (double cutoffHz) const noexcept
{
    return juce::jlimit (minimumCutoffHz, maximumCutoffRatio * sampleRate, cutoffHz);
}

template <typename SampleType>
double VHRN_DspEq<SampleType>::limitSectionCutoff (double cutoffHz) const noexcept
{
    // Ramps never leave [floor, 0.49 fs] once prepared; the limit keeps the
    // sections valid whatever a ramp holds.
    return juce::jlimit (RampedValue::multiplicativeFloor, maximumCutoffRatio * sampleRate, cutoffHz);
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
    if (! juce::isPositiveAndBelow (channel, getNumChannels()))
        return;

    if (! pending[(size_t) channel].exchange (false))
        return;

    for (auto* filter : { &hpf, &lpf })
    {
        auto& f = filter->channels[(size_t) channel];

        if (f.cutoffChanged.exchange (false))
        {
            f.cutoffRamp.startMultiplicativeRamp (limitTargetCutoff (f.cutoff.load()));
            f.transitionActive = true;
            f.processing = Processing::transition;
        }
    }

    for (auto* filter : { &hpf, &lpf })
    {
        auto& f = filter->channels[(size_t) channel];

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

    if (! (juce::isPositiveAndBelow (channel, getNumChannels()) && channel < buffer.getNumChannels()))
        return;

    numSamples = juce::jlimit (0, buffer.getNumSamples(), numSamples);
    applyPendingChanges (channel);

    SampleType* data[] = { buffer.getWritePointer (channel) };
    runChannels<1> (channel, data, numSamples);
}

template <typename SampleType>
void VHRN_DspEq<SampleType>::process (juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    const auto channelCount = juce::jmin (getNumChannels(), buffer.getNumChannels());

    if (channelCount <= 0)
        return;

    numSamples = juce::jlimit (0, buffer.getNumSamples(), numSamples);

    for (int c = 0; c < channelCount; ++c)
        applyPendingChanges (c);

    auto* const* channelData = buffer.getArrayOfWritePointers();

    if (channelCount == 2
         && movesInStep (hpf.channels[0], hpf.channels[1])
         && movesInStep (lpf.channels[0], lpf.channels[1]))
    {
        runChannels<2> (0, channelData, numSamples);
        return;
    }

    for (int c = 0; c < channelCount; ++c)
        runChannels<1> (c, channelData + c, numSamples);
}

//==============================================================================
template <typename SampleType>
bool VHRN_DspEq<SampleType>::movesInStep (const FilterChannel& a, const FilterChannel& b) noexcept
{
    return a.processing == b.processing
        && a.transitionActive == b.transitionActive
        && a.sectionCutoff == b.sectionCutoff
        && a.appliedState == b.appliedState
        && a.cutoffRamp == b.cutoffRamp
        && a.oneStageWeight == b.oneStageWeight
        && a.twoStageWeight == b.twoStageWeight;
}

/** One filter's work over a block, for one channel or for two channels that
    move in step (the first channel's ramps then drive both). The ramps live in
    locals during the block and are written back by finish(). */
template <typename SampleType>
template <typename VHRN_DspEq<SampleType>::Processing mode, int numLinked>
struct VHRN_DspEq<SampleType>::Runner
{
    Runner (VHRN_DspEq& ownerToUse, Filter& filterToUse, int firstChannelToUse) noexcept
        : owner (ownerToUse),
          filter (filterToUse),
          sections (filterToUse.sections),
          firstChannel (firstChannelToUse),
          lead (filterToUse.channels[(size_t) firstChannelToUse]),
          cutoffRamp (lead.cutoffRamp),
          oneStageWeight (lead.oneStageWeight),
          twoStageWeight (lead.twoStageWeight),
          transitionActive (lead.transitionActive),
          cutoff (lead.sectionCutoff)
    {
        // The sections may hold the other channel's cutoff if the channels went
        // out of step; a steady path runs at the one its own channel settled on.
        if constexpr (mode == Processing::oneStage || mode == Processing::twoStages)
            setCutoff (cutoff);
    }

    /** Moves the ramps on by one sample and gives the sections that sample's
        cutoff (transitions only). */
    void advance() noexcept
    {
        if constexpr (mode == Processing::transition)
        {
            const auto wasSettled = cutoffRamp.isSettled() && oneStageWeight.isSettled() && twoStageWeight.isSettled();
            const auto a = cutoffRamp.advanceMultiplicative();
            oneWeight = oneStageWeight.advanceMultiplicative();
            twoWeight = twoStageWeight.advanceMultiplicative();

            if (wasSettled)
                transitionActive = false;

            cutoff = owner.limitSectionCutoff (a);
            setCutoff (cutoff);
        }
    }

    /** Filters one sample of each linked channel in place; every section's
        output is rounded to sample precision, as a block of samples would be. */
    void process (double (&x)[numLinked]) noexcept
    {
        if constexpr (mode != Processing::passThrough)
        {
            double y1[numLinked];

            for (int k = 0; k < numLinked; ++k)
                y1[k] = roundToSample<SampleType> (sections.processSample (laneOf (0, firstChannel + k), x[k]));

            if constexpr (mode == Processing::oneStage)
            {
                for (int k = 0; k < numLinked; ++k)
                    x[k] = y1[k];
            }
            else
            {
                double y2[numLinked];

                for (int k = 0; k < numLinked; ++k)
                    y2[k] = roundToSample<SampleType> (sections.processSample (laneOf (1, firstChannel + k), y1[k]));

                for (int k = 0; k < numLinked; ++k)
                {
                    if constexpr (mode == Processing::twoStages)
                        x[k] = y2[k];
                    else
                        x[k] = roundToSample<SampleType> (x[k] * (1.0 - (oneWeight + twoWeight)) + y1[k] * oneWeight + y2[k] * twoWeight);
                }
            }

            for (int k = 0; k < numLinked; ++k)
                lastOutput[k] = x[k];
        }
        else
        {
            juce::ignoreUnused (x);
        }
    }

    /** Cleans the sections' state after the block, and hands a finished
        transition to its steady path. */
    void finish() noexcept
    {
        if constexpr (mode != Processing::passThrough)
        {
            // Once a section's state has gone non-finite (after non-finite
            // input), every later output of the filter is non-finite too, so the
            // block's last output tells. Such a state is cleared, so that one bad
            // block cannot silence the filter for good; the framework filter
            // clears all of its lanes at once.
            bool finite = true;

            for (auto y : lastOutput)
                finite = finite && std::isfinite (y);

            if (finite)
                sections.snapToZero();
            else
                sections.reset();
        }

        if constexpr (mode == Processing::transition)
        {
            for (int k = 0; k < numLinked; ++k)
            {
                auto& f = filter.channels[(size_t) (firstChannel + k)];
                f.cutoffRamp = cutoffRamp;
                f.oneStageWeight = oneStageWeight;
                f.twoStageWeight = twoStageWeight;
                f.transitionActive = transitionActive;
                f.sectionCutoff = cutoff;

                if (! f.transitionActive)
                    owner.bindSteadyProcessing (f);
            }
        }
    }

private:
    /** Gives the sections a cutoff; one they already have costs no coefficient work. */
    void setCutoff (double cutoffHz) noexcept
    {
        if (sections.getCutoffFrequency() != cutoffHz)
            sections.setCutoffFrequency (cutoffHz);
    }

    VHRN_DspEq& owner;
    Filter& filter;
    Sections& sections;
    const int firstChannel;
    FilterChannel& lead;

    RampedValue cutoffRamp, oneStageWeight, twoStageWeight;
    bool transitionActive;
    double cutoff;                          ///< Hz, what the sections last ran at for these channels
    double oneWeight = 0.0, twoWeight = 0.0;
    double lastOutput[numLinked] = {};
};

template <typename SampleType>
template <int numLinked>
void VHRN_DspEq<SampleType>::runChannels (int firstChannel, SampleType* const* channelData, int numSamples) noexcept
{
    switch (hpf.channels[(size_t) firstChannel].processing)
    {
        case Processing::passThrough:  runWithHpfMode<Processing::passThrough, numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::oneStage:     runWithHpfMode<Processing::oneStage,    numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::twoStages:    runWithHpfMode<Processing::twoStages,   numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::transition:   runWithHpfMode<Processing::transition,  numLinked> (firstChannel, channelData, numSamples); break;
        default:                       break;
    }
}

template <typename SampleType>
template <typename VHRN_DspEq<SampleType>::Processing hpfMode, int numLinked>
void VHRN_DspEq<SampleType>::runWithHpfMode (int firstChannel, SampleType* const* channelData, int numSamples) noexcept
{
    switch (lpf.channels[(size_t) firstChannel].processing)
    {
        case Processing::passThrough:  runBlock<hpfMode, Processing::passThrough, numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::oneStage:     runBlock<hpfMode, Processing::oneStage,    numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::twoStages:    runBlock<hpfMode, Processing::twoStages,   numLinked> (firstChannel, channelData, numSamples); break;
        case Processing::transition:   runBlock<hpfMode, Processing::transition,  numLinked> (firstChannel, channelData, numSamples); break;
        default:                       break;
    }
}

template <typename SampleType>
template <typename VHRN_DspEq<SampleType>::Processing hpfMode, typename VHRN_DspEq<SampleType>::Processing lpfMode, int numLinked>
void VHRN_DspEq<SampleType>::runBlock (int firstChannel, SampleType* const* channelData, int numSamples) noexcept
{
    if constexpr (hpfMode == Processing::passThrough && lpfMode == Processing::passThrough)
    {
        juce::ignoreUnused (firstChannel, channelData, numSamples);
    }
    else
    {
        // The high-pass filter, then the low-pass filter, sample by sample: the
        // result is the same as one pass per section over the block, but the
        // independent sections of both filters and channels overlap in the
        // pipeline, and a sweep's cutoff is set once for all of them.
        Runner<hpfMode, numLinked> high (*this, hpf, firstChannel);
        Runner<lpfMode, numLinked> low (*this, lpf, firstChannel);

        SampleType* data[numLinked];

        for (int k = 0; k < numLinked; ++k)
            data[k] = channelData[k];

        for (int i = 0; i < numSamples; ++i)
        {
            high.advance();
            low.advance();

            double x[numLinked];

            for (int k = 0; k < numLinked; ++k)
                x[k] = (double) data[k][i];

            high.process (x);
            low.process (x);

            for (int k = 0; k < numLinked; ++k)
                data[k][i] = (SampleType) x[k];
        }

        high.finish();
        low.finish();
    }
}

template class VHRN_DspEq<float>;
