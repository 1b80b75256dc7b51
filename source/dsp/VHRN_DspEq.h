#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/RampedValue.h"

#include <array>
#include <atomic>

/**
    The digital high-pass and low-pass filters of the plug-in's own audio path,
    for up to two channels.

    Each filter is off, 12 dB/oct (one Butterworth state-variable section) or
    24 dB/oct (two equal sections in cascade). Nothing clicks: a new cutoff is
    reached by a 20 ms sweep that is even on a log scale, and a change of slope
    or on/off is a 20 ms cross-fade between the dry signal, the one-section and
    the two-section output. While nothing changes a filter runs a lean steady
    path; while something changes it runs a transition path that sweeps and
    fades per sample, and goes back to a steady path once the ramps settle.

    The sections are juce::dsp::StateVariableTPTFilter<double>. A filter's
    sections always share one cutoff, and so do its channels while they move in
    step (the manager gives both channels the same targets), so each filter keeps
    all of its sections as the channels of one framework filter: a sweep then
    changes the cutoff once per sample for every section and channel of it.

    Threads: the setters run on the message thread, at any time, prepared or
    not; they publish targets through atomics. Everything else belongs to the
    audio side: prepare() and reset() (host threads, while no block runs) settle
    on the latest targets, and applyPendingChanges() takes later ones over at the
    start of a block.
*/
template <typename SampleType>
class VHRN_DspEq
{
public:
    /** Which of a channel's two filters. */
    enum class FilterId { hpf, lpf };

    /** Filter states as targets: off, one section (12 dB/oct), two sections (24 dB/oct). */
    enum FilterState { stateOff = 0, state12dB = 1, state24dB = 2 };

    /** The path a filter runs for its next block. */
    enum class Processing { passThrough, oneStage, twoStages, transition };

    /** Lowest and highest usable target cutoff; the highest is this share of the sample rate. */
    static constexpr double minimumCutoffHz = 5.0;
    static constexpr double maximumCutoffRatio = 0.49;

    VHRN_DspEq() = default;

    //==============================================================================
    /** Sizes the bank for a sample rate (Hz) and up to two channels, clears the
        filter states and settles every filter on its latest targets, so the
        first block sounds exactly like the settled filter. Audio side, while no
        block runs. Blocks of any length can be processed afterwards;
        maximumBlockSize is only a hint. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Clears the filter states and settles every filter on its latest targets,
        as prepare() does, without resizing. Audio side, while no block runs. */
    void reset() noexcept;

    /** Channels processed (0..2), or -1 before the first prepare(). */
    int getNumChannels() const noexcept         { return numChannels.load (std::memory_order_relaxed); }

    /** The sample rate given to prepare(), in Hz. Audio side. */
    double getSampleRate() const noexcept       { return sampleRate; }

    //==============================================================================
    /** Sets a filter's target cutoff in Hz on both channels. It is used between
        5 Hz and 0.49 times the sample rate; non-finite values are ignored.
        Takes effect once publishChanges() has been called. Message thread. */
    void setTargetCutoff (FilterId filter, double cutoffHz) noexcept;

    /** Sets a filter's target state (FilterState) on both channels.
        Takes effect once publishChanges() has been called. Message thread. */
    void setTargetState (FilterId filter, int newState) noexcept;

    /** Hands the targets set so far to the audio side, for both channels. */
    void publishChanges() noexcept;

    /** The latest target cutoff (Hz) of a filter on a channel, as it was set. */
    double getTargetCutoff (FilterId filter, int channel) const noexcept;

    /** The latest target state of a filter on a channel. */
    int getTargetState (FilterId filter, int channel) const noexcept;

    //==============================================================================
    /** Takes over the targets published for a channel and starts their ramps.
        Audio thread, at the start of a block. */
    void applyPendingChanges (int channel) noexcept;

    /** Runs one channel: applyPendingChanges(), then the high-pass, then the
        low-pass filter, in place on the first numSamples samples. Audio thread. */
    void processChannel (juce::AudioBuffer<SampleType>& buffer, int channel, int numSamples) noexcept;

    /** Runs every prepared channel (as processChannel() for each), sharing the
        cutoff changes between two channels that move in step. Audio thread. */
    void process (juce::AudioBuffer<SampleType>& buffer, int numSamples) noexcept;

    /** The path a filter of a channel will run for its next block. Audio thread
        or audio stopped. */
    Processing getProcessing (FilterId filter, int channel) const noexcept;

private:
    //==============================================================================
    using Sections = juce::dsp::StateVariableTPTFilter<double>;

    static constexpr int maxChannels = 2;

    /** The framework filter's channel that holds a section (0 or 1) of an audio channel. */
    static constexpr int laneOf (int section, int channel) noexcept   { return section * maxChannels + channel; }

    /** One filter (HPF or LPF) of one audio channel. */
    struct FilterChannel
    {
        explicit FilterChannel (double initialCutoff) : cutoff (initialCutoff) {}

        // Targets, written by the message thread.
        std::atomic<double> cutoff;
        std::atomic<int> state { stateOff };
        std::atomic<bool> cutoffChanged { false }, stateChanged { false };

        // Audio thread.
        RampedValue cutoffRamp { 1.0, 0.0 };        ///< Hz, multiplicative
        RampedValue oneStageWeight { 1.0, 0.0 };    ///< multiplicative
        RampedValue twoStageWeight { 1.0, 0.0 };    ///< multiplicative
        double sectionCutoff = 1000.0;              ///< Hz, the cutoff this channel's sections run at
        Processing processing = Processing::passThrough;
        int appliedState = stateOff;                ///< the state the weights are heading for
        bool transitionActive = false;
    };

    /** One filter (HPF or LPF) of every channel. */
    struct Filter
    {
        explicit Filter (double initialCutoff)
            : channels { { FilterChannel { initialCutoff }, FilterChannel { initialCutoff } } } {}

        std::array<FilterChannel, maxChannels> channels;

        /** Both sections of both channels, as the framework filter's channels laneOf (section, channel). */
        Sections sections;
    };

    static constexpr double resonance = 0.7071067811865475;

    Filter& getFilter (FilterId filter) noexcept               { return filter == FilterId::hpf ? hpf : lpf; }
    const Filter& getFilter (FilterId filter) const noexcept   { return filter == FilterId::hpf ? hpf : lpf; }

    double limitTargetCutoff (double cutoffHz) const noexcept;
    double limitSectionCutoff (double cutoffHz) const noexcept;
    void settleOnTargets() noexcept;
    void bindSteadyProcessing (FilterChannel&) noexcept;
    static bool movesInStep (const FilterChannel&, const FilterChannel&) noexcept;

    template <Processing mode, int numLinked>
    struct Runner;

    template <int numLinked>
    void runChannels (int firstChannel, SampleType* const* channelData, int numSamples) noexcept;

    template <Processing hpfMode, int numLinked>
    void runWithHpfMode (int firstChannel, SampleType* const* channelData, int numSamples) noexcept;

    template <Processing hpfMode, Processing lpfMode, int numLinked>
    void runBlock (int firstChannel, SampleType* const* channelData, int numSamples) noexcept;

    //==============================================================================
    std::atomic<int> numChannels { -1 };   ///< written by prepare(), read by the audio side and anyone asking
    double sampleRate = 44100.0;
    std::array<std::atomic<bool>, maxChannels> pending {};
    Filter hpf { 10.0 }, lpf { 22000.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRN_DspEq)
};
