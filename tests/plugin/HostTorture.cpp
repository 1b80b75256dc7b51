/*
 * Drives a plug-in instance the way a busy host does. One thread feeds it noise in real time,
 * optionally moving every parameter before each block, and tallies the output samples that are out
 * of bounds. Meanwhile the calling thread keeps the message loop turning while it waits for
 * conditions, and a round counter decides how long a test repeats. The instance must outlive the
 * audio thread, which uses it until it is joined.
 */
#include "HostTorture.h"

#include <cstdlib>

namespace qvtest
{
namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}
} // namespace

//==============================================================================
TortureRounds::TortureRounds (int quick) : quickRounds (quick)
{
    if (const auto seconds = longFormSeconds(); seconds > 0)
        endTime = now() + seconds;
}

double TortureRounds::longFormSeconds()
{
    // Text that is not a number reads as 0 and negative values are raised to 0, so both leave the
    // short form in force.
    if (const auto* text = std::getenv ("QV_TORTURE_SECONDS"))
        return juce::jmax (0.0, juce::String (text).getDoubleValue());

    return 0;
}

bool TortureRounds::next()
{
    // The quick rounds run even if the time is already up; a long form then goes on until its end
    // time. With 5 quick rounds and no long form, this returns true five times.
    if (count < quickRounds || (endTime > 0 && now() < endTime))
    {
        ++count;
        return true;
    }

    return false;
}

//==============================================================================
HostAudioThread::HostAudioThread (juce::AudioPluginInstance& p, int size, bool automation, int randomSeed)
    : instance (p), blockSize (size), automate (automation), seed (randomSeed)
{
    // Started in the body, once the initialiser list has set the block size, seed and automation
    // flag that run() reads.
    thread = std::thread ([this] { run(); });
}

HostAudioThread::~HostAudioThread()
{
    stop();
}

void HostAudioThread::stop()
{
    stopping = true;

    // A joined thread is no longer joinable, so the destructor may call this again after an
    // explicit stop.
    if (thread.joinable())
        thread.join();
}

bool HostAudioThread::waitForBlocks (int numBlocks)
{
    // The target counts from now, not from the start of the thread: at 40 blocks, a wait for 375
    // ends at 415.
    const auto target = blocks.load() + numBlocks;
    return eventuallyWithin (120.0, [&] { return blocks.load() >= target || ! thread.joinable(); })
        && blocks.load() >= target;
}

void HostAudioThread::run()
{
    // processBlock works in place, so the buffer needs the larger of the input and output channel
    // counts.
    juce::AudioBuffer<float> block (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (seed);
    auto& params = instance.getParameters();

    // Blocks come at the pace of a 48 kHz device, as a host's callback asks for them.
    const auto period = std::chrono::microseconds ((juce::int64) (1.0e6 * blockSize / 48000.0));
    auto due = std::chrono::steady_clock::now();

    while (! stopping.load())
    {
        if (automate)
            for (auto* p : params)
                p->setValue (randomNormalisedValue (random));

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

        instance.processBlock (block, midi);

        juce::int64 bad = 0;
        auto peak = largest.load();

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = block.getSample (c, i);

                // Bad samples are kept out of the peak, since a NaN or infinity would spoil it.
                if (! std::isfinite (s) || std::abs (s) >= bound)
                    ++bad;
                else
                    peak = juce::jmax (peak, std::abs (s));
            }

        badSamples += bad;
        largest = peak;
        // Counted last, so that a waiter released by this block finds its peak already stored.
        ++blocks;

        // A host that falls behind catches up at once, as a device's callback does.
        due = juce::jmax (due + period, std::chrono::steady_clock::now() - period);
        // At 256 samples the period is 5333 microseconds. After a stall of ten periods the due
        // time is moved to one period ago, so this returns at once but the missed blocks are not
        // all replayed in a burst.
        std::this_thread::sleep_until (due);
    }
}

//==============================================================================
float randomNormalisedValue (juce::Random& random)
{
    // Each end of the range comes up at least one time in six, because a plain random float would
    // hardly ever hit them.
    switch (random.nextInt (6))
    {
        case 0:  return 0.0f;
        case 1:  return 1.0f;
        default: return random.nextFloat();
    }
}

bool eventuallyWithin (double seconds, const std::function<bool()>& condition)
{
    const auto end = now() + seconds;

    while (! condition() && now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Asked once more so that a condition met during the last turn still counts. It is therefore
    // called again after it has held, and has to stay true.
    return condition();
}

juce::MemoryBlock settingsChunk (std::initializer_list<std::pair<int, juce::var>> settings)
{
    juce::ValueTree list ("SETTINGS");

    for (auto& [id, value] : settings)
    {
        juce::ValueTree setting ("NA_PARAM");
        setting.setProperty ("PARAM_ID", id, nullptr);
        setting.setProperty ("VALUE", value, nullptr);
        list.appendChild (setting, nullptr);
    }

    juce::ValueTree root ("HRNq_QV_1_0_6_BUILD");
    root.appendChild (list, nullptr);

    juce::MemoryOutputStream bytes;
    root.writeToStream (bytes);
    return bytes.getMemoryBlock();
}
} // namespace qvtest
