#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>

namespace qvtest
{
/**
    How long a torture test keeps going. The quick form (what CI runs) plays each
    test's rounds once; with QV_TORTURE_SECONDS set, each test repeats its rounds
    until that many seconds have passed, so a long run is bounded in time.
*/
class TortureRounds
{
public:
    explicit TortureRounds (int quickRounds);

    /** True while another round should run; counts it. */
    bool next();

    int getCount() const noexcept    { return count; }

    /** Seconds per test of the long form, or 0 for the quick form. */
    static double longFormSeconds();

private:
    int quickRounds, count = 0;
    double endTime = 0;
};

/**
    A host's audio thread for one instance: blocks of noise go through the
    instance at the pace of a 48 kHz device, each
    checked for non-finite or runaway samples. With automation on, every host
    parameter is set before each block to a random normalised value, the exact
    ends 0 and 1 among them, as a host's sequencer does.
*/
class HostAudioThread
{
public:
    HostAudioThread (juce::AudioPluginInstance&, int blockSize, bool automate, int seed = 1);
    ~HostAudioThread();

    /** Runs the host's message loop until this many more blocks have gone through,
        or a generous deadline passes; returns false on the deadline. */
    bool waitForBlocks (int numBlocks);

    /** Stops after the current block. */
    void stop();

    juce::int64 getNumBlocks() const noexcept       { return blocks.load(); }
    juce::int64 getNumBadSamples() const noexcept   { return badSamples.load(); }
    float getLargestMagnitude() const noexcept      { return largest.load(); }

    /** Every output sample must be finite and below this (the input is at most 0.25). */
    static constexpr float bound = 32.0f;

private:
    void run();

    juce::AudioPluginInstance& instance;
    const int blockSize;
    const bool automate;
    const int seed;
    std::atomic<bool> stopping { false };
    std::atomic<juce::int64> blocks { 0 }, badSamples { 0 };
    std::atomic<float> largest { 0.0f };
    std::thread thread;
};

/** A random normalised value as a host's automation writes it: the exact ends
    0 and 1 come up often, since parameters meet their limits there. */
float randomNormalisedValue (juce::Random&);

/** Runs the host's message loop until the condition holds or a generous deadline
    passes (the machine may be busy with other builds); returns the condition. */
bool eventuallyWithin (double seconds, const std::function<bool()>& condition);

/** A host state that holds only the given settings (id, value) of the plug-in. */
juce::MemoryBlock settingsChunk (std::initializer_list<std::pair<int, juce::var>> settings);
} // namespace qvtest
