#include "HostedPlugin.h"
#include "HostState.h"
#include "HostTorture.h"
#include "SessionHost.h"

#include <random>
#include <thread>

// What real hosts do to a plug-in, done to the built bundle: many instances,
// every rate and block size, bus layouts, automation on the audio thread while
// the window is open, state at odd moments, windows opened and closed while
// audio runs. Each test is quick as CI runs it; QV_TORTURE_SECONDS makes every
// test repeat its rounds for that long (scripts/sanitize.sh torture).
namespace
{
using qvtest::HostAudioThread;
using qvtest::TortureRounds;

/** The plug-in's ids, as the host sees them. */
enum ParamId { gain = 9, hpfFrequency = 10, hpfEngage = 11 };

/** Setting ids of the plug-in's state. */
enum SettingId { scaleFactor = 3, analyserOnOff = 30, analyserHeight = 32 };

// The window's design width.
constexpr int designWidth = 1332;

constexpr double pi = juce::MathConstants<double>::pi;

/** A hosting test that may also show the plug-in's window in a host window. */
struct HostTorture : HostedPlugin
{
    /** Opens the instance's window in the host's main window and waits until it shows. */
    std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance& p)
    {
        if (host == nullptr)
            host = std::make_unique<qvtest::SessionHost> (bundle());

        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);

        if (editor != nullptr)
        {
            host->show (*editor);
            EXPECT_TRUE (qvtest::eventuallyWithin (30.0, [&] { return editor->isShowing() && editor->getWidth() > 0; }));
        }

        return editor;
    }

    void closeWindow (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        if (editor != nullptr)
            host->getWindow().removeChildComponent (editor.get());

        editor.reset();
    }

    /** The window's width follows the scale exactly (its height depends on the panels shown). */
    static bool hasScale (juce::Component& c, double scale)
    {
        return c.getWidth() == juce::roundToInt (designWidth * scale);
    }

    void TearDown() override
    {
        instance.reset();
        host.reset();
    }

    std::unique_ptr<qvtest::SessionHost> host;
};

void fillTone (juce::AudioBuffer<float>& b, double frequency, double sampleRate, juce::int64 firstSample, int numSamples)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, 0.5f * (float) std::sin (2.0 * pi * frequency * (double) (firstSample + i) / sampleRate));
}

/** Plays a tone through the instance in blocks of the given sizes (cycled) until
    the level of the last `window` samples of channel 0 meets the test, or a
    deadline passes. Returns that level in dB relative to the tone. */
float playToneUntil (juce::AudioPluginInstance& p, double rate, double frequency, const std::vector<int>& sizes,
                     juce::int64 atLeast, const std::function<bool (float)>& levelIsWanted)
{
    const auto maxSize = *std::max_element (sizes.begin(), sizes.end());
    juce::AudioBuffer<float> block (2, maxSize);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    const auto window = juce::jmin ((juce::int64) 4096, (juce::int64) (rate / frequency) * 4);
    std::vector<float> recent ((size_t) window, 0.0f);
    float level = 0;

    for (size_t k = 0; ; ++k)
    {
        const auto n = sizes[k % sizes.size()];
        block.setSize (2, n, false, false, true);
        fillTone (block, frequency, rate, position, n);
        p.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
        {
            const auto s = block.getSample (0, i);

            if (! std::isfinite (s))
                return std::numeric_limits<float>::quiet_NaN();

            recent[(size_t) ((position + i) % window)] = s;
        }

        position += n;

        if (position >= atLeast && position % 64 < n)
        {
            float peak = 0;

            for (auto s : recent)
                peak = juce::jmax (peak, std::abs (s));

            level = juce::Decibels::gainToDecibels (peak / 0.5f, -200.0f);

            if (levelIsWanted (level) || position > atLeast + (juce::int64) (rate * 30))
                return level;
        }
    }
}

//==============================================================================
TEST_F (HostTorture, InstancesAreMadeAndDestroyedInARowAndManyAtOnce)
{
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (TortureRounds rounds (50); rounds.next();)
    {
        auto p = createInstance();
        ASSERT_NE (p, nullptr) << "instance " << rounds.getCount();

        p->prepareToPlay (48000.0, 512);
        fillTone (block, 1000.0, 48000.0, 0, 512);
        const juce::AudioBuffer<float> input (block);
        p->processBlock (block, midi);
        p->releaseResources();

        // At the defaults the block comes back as it went in.
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (block.getSample (1, i), input.getSample (1, i), 1e-6f) << "instance " << rounds.getCount();
    }

    // Eight at once, each with audio running on a thread of its own, as a
    // session with eight tracks; then they go in the order they came.
    for (TortureRounds rounds (1); rounds.next();)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> many;
        std::vector<std::unique_ptr<HostAudioThread>> audio;

        for (int i = 0; i < 8; ++i)
        {
            many.push_back (createInstance());
            ASSERT_NE (many.back(), nullptr);
            many.back()->prepareToPlay (48000.0, 256);
        }

        for (int i = 0; i < 8; ++i)
            audio.push_back (std::make_unique<HostAudioThread> (*many[(size_t) i], 256, i % 2 == 0, i + 1));

        for (auto& a : audio)
            EXPECT_TRUE (a->waitForBlocks (50));

        for (size_t i = 0; i < 8; ++i)
        {
            audio[i]->stop();
            EXPECT_EQ (audio[i]->getNumBadSamples(), 0) << "instance " << i;
            many[i]->releaseResources();
        }

        audio.clear();
        many.clear();
    }
}

TEST_F (HostTorture, EveryRateAndBlockSizeFiltersAtTheRightFrequency)
{
    // A 24 dB/oct high-pass at 250 Hz: a 30 Hz tone goes about 73 dB down and a
    // 2 kHz tone passes, at every rate and however the host cuts the blocks.
    auto& params = instance->getParameters();
    params[hpfEngage]->setValue (1.0f);
    params[hpfFrequency]->setValue (1.0f);

    struct Run { double rate; std::vector<int> sizes; };
    std::vector<Run> runs;

    for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (auto size : { 1, 7, 64, 512, 4096 })
            runs.push_back ({ rate, { size } });

        // Varies within one run; hosts also call with no samples at all to hand
        // over parameter changes.
        runs.push_back ({ rate, { 512, 1, 300, 0, 7, 4096, 64, 33, 2048, 0, 2, 511 } });
    }

    for (TortureRounds rounds (1); rounds.next();)
    {
        for (const auto& run : runs)
        {
            const auto maxSize = *std::max_element (run.sizes.begin(), run.sizes.end());
            const auto what = juce::String (run.rate) + " Hz, blocks of " + juce::String (run.sizes.front())
                              + (run.sizes.size() > 1 ? " and others" : "");
            instance->prepareToPlay (run.rate, maxSize);

            // The first run also waits for the settings to reach the audio path.
            const auto low = playToneUntil (*instance, run.rate, 30.0, run.sizes, (juce::int64) (run.rate * 0.1),
                                            [] (float dB) { return dB < -60.0f; });
            EXPECT_LT (low, -60.0f) << what;

            const auto high = playToneUntil (*instance, run.rate, 2000.0, run.sizes, (juce::int64) (run.rate * 0.05),
                                             [] (float dB) { return std::abs (dB) < 0.5f; });
            EXPECT_NEAR (high, 0.0f, 0.5f) << what;

            instance->releaseResources();
        }
    }
}

TEST_F (HostTorture, SilenceInIsSilenceOutAtTheDefaults)
{
    for (auto rate : { 44100.0, 192000.0 })
    {
        instance->prepareToPlay (rate, 512);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        for (int k = 0; k < 200; ++k)
        {
            block.clear();
            instance->processBlock (block, midi);
            ASSERT_EQ (block.getMagnitude (0, 512), 0.0f) << rate << " Hz, block " << k;
        }

        instance->releaseResources();
    }
}

TEST_F (HostTorture, BusLayoutsItAcceptsProcessAndARefusedOneChangesNothing)
{
    using Set = juce::AudioChannelSet;

    struct Case { const char* what; Set in, out; };
    const Case accepted[] = {
        { "stereo",            Set::stereo(),      Set::stereo() },
        { "mono",              Set::mono(),        Set::mono() },
        { "mono to stereo",    Set::mono(),        Set::stereo() },
        { "stereo to mono",    Set::stereo(),      Set::mono() },
        { "no input",          Set::disabled(),    Set::stereo() },
        { "5.1",               Set::create5point1(), Set::create5point1() },
    };

    juce::MidiBuffer midi;

    for (const auto& c : accepted)
    {
        auto layout = instance->getBusesLayout();
        layout.inputBuses.getReference (0) = c.in;
        layout.outputBuses.getReference (0) = c.out;
        ASSERT_TRUE (instance->setBusesLayout (layout)) << c.what;
        ASSERT_EQ (instance->getTotalNumInputChannels(), c.in.size()) << c.what;
        ASSERT_EQ (instance->getTotalNumOutputChannels(), c.out.size()) << c.what;

        instance->prepareToPlay (48000.0, 256);
        const auto channels = juce::jmax (c.in.size(), c.out.size());
        juce::AudioBuffer<float> block (channels, 256);

        for (int k = 0; k < 20; ++k)
        {
            fillTone (block, 1000.0, 48000.0, k * 256, 256);

            // What the host leaves in outputs without an input must not come through.
            for (int ch = c.in.size(); ch < channels; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), 1.0e8f, 256);

            juce::AudioBuffer<float> input (block);
            instance->processBlock (block, midi);

            for (int ch = 0; ch < c.out.size(); ++ch)
            {
                // At the defaults a channel with an input comes back as it went in.
                const auto expected = ch < c.in.size() ? input.getMagnitude (ch, 0, 256) : 0.0f;
                ASSERT_NEAR (block.getMagnitude (ch, 0, 256), expected, 1e-5f) << c.what << ", channel " << ch;
            }
        }

        instance->releaseResources();
    }

    // A second input bus: the plug-in has one, and the host is told no.
    const auto before = instance->getBusesLayout();
    auto twoInputs = before;
    twoInputs.inputBuses.add (Set::stereo());
    EXPECT_FALSE (instance->setBusesLayout (twoInputs));
    EXPECT_TRUE (instance->getBusesLayout() == before);
}

TEST_F (HostTorture, AutomationFromTheAudioThreadWhileTheWindowIsOpenAndTheHostWritesToo)
{
    qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { analyserOnOff, true }, { analyserHeight, 1 } }));
    auto editor = openWindow (*instance);
    instance->prepareToPlay (48000.0, 256);

    {
        HostAudioThread audio (*instance, 256, true);
        juce::Random random (7);
        auto& params = instance->getParameters();

        for (TortureRounds rounds (20); rounds.next();)
        {
            // The host's message thread writes as well (its own controls, a
            // control surface), between the audio thread's blocks.
            for (int i = 0; i < 10; ++i)
                params[random.nextInt (params.size())]->setValue (qvtest::randomNormalisedValue (random));

            ASSERT_TRUE (audio.waitForBlocks (10)) << "round " << rounds.getCount();
        }

        audio.stop();
        EXPECT_EQ (audio.getNumBadSamples(), 0) << "largest in range: " << audio.getLargestMagnitude();
    }

    EXPECT_TRUE (editor->isShowing());
    closeWindow (editor);
    instance->releaseResources();
}

TEST_F (HostTorture, StateSurvivesARoundTripWhileProcessingAndAnyBytesAtAnyMoment)
{
    // A project's state with a GAIN of its own in every snapshot, loaded and
    // saved again while audio runs: the same bytes come back.
    instance->prepareToPlay (48000.0, 256);
    auto project = juce::ValueTree::readFromData (qvtest::componentChunk (*instance).getData(),
                                                  qvtest::componentChunk (*instance).getSize());
    ASSERT_TRUE (project.isValid());
    juce::Random random (11);
    std::vector<double> gains;

    for (auto snapshot : project)
        if (snapshot.hasType ("SNAPSHOT"))
        {
            gains.push_back (std::round (random.nextDouble() * 160.0 - 80.0) / 10.0);
            snapshot.getChild (gain).setProperty ("VALUE", gains.back(), nullptr);
        }

    ASSERT_EQ (gains.size(), 32u);
    juce::MemoryBlock saved;

    {
        HostAudioThread audio (*instance, 256, false);
        ASSERT_TRUE (audio.waitForBlocks (20));

        juce::MemoryOutputStream bytes;
        project.writeToStream (bytes);
        qvtest::setComponentChunk (*instance, bytes.getMemoryBlock());
        saved = qvtest::componentChunk (*instance);

        const auto loaded = juce::ValueTree::readFromData (saved.getData(), saved.getSize());

        for (size_t row = 0; row < gains.size(); ++row)
            EXPECT_FLOAT_EQ ((float) (double) loaded.getChild ((int) row).getChild (gain)["VALUE"], (float) gains[row]) << "snapshot " << row;

        qvtest::setComponentChunk (*instance, saved);
        EXPECT_EQ (qvtest::componentChunk (*instance), saved);
        ASSERT_TRUE (audio.waitForBlocks (20));
        audio.stop();
        EXPECT_EQ (audio.getNumBadSamples(), 0);
    }

    const auto savedTree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    ASSERT_TRUE (savedTree.isValid());

    // Random and truncated bytes while automation runs and the window is open:
    // the plug-in keeps working, and a good state loads afterwards.
    auto editor = openWindow (*instance);

    {
        HostAudioThread audio (*instance, 256, true, 5);
        std::mt19937 bytes (17);

        // A host's autosave reads the state on a thread of its own meanwhile.
        // JUCE's hosting reads it under the message manager's lock, so this
        // thread keeps the message loop running until the autosave has ended.
        std::atomic<bool> saving { true }, autosaveEnded { false };
        std::atomic<int> emptySaves { 0 }, saves { 0 };
        std::thread autosave ([&]
        {
            while (saving.load())
            {
                juce::MemoryBlock state;
                instance->getStateInformation (state);
                emptySaves += state.getSize() == 0 ? 1 : 0;
                ++saves;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }

            autosaveEnded = true;
        });

        for (TortureRounds rounds (40); rounds.next();)
        {
            juce::MemoryBlock chunk;

            switch (rounds.getCount() % 4)
            {
                case 0:  chunk = juce::MemoryBlock (saved.getData(), bytes() % saved.getSize()); break;
                case 1:  chunk.setSize (bytes() % 4096); for (size_t i = 0; i < chunk.getSize(); ++i) chunk[i] = (char) bytes(); break;
                case 2:  chunk = saved; for (int k = 0; k < 8; ++k) chunk[bytes() % chunk.getSize()] = (char) bytes(); break;
                default: chunk = saved; break;
            }

            qvtest::setComponentChunk (*instance, chunk);
            juce::MemoryBlock whole;
            instance->getStateInformation (whole);
            EXPECT_GT (whole.getSize(), 0u);

            if (rounds.getCount() % 8 == 0)
                EXPECT_TRUE (audio.waitForBlocks (2));
        }

        EXPECT_TRUE (qvtest::eventuallyWithin (30.0, [&] { return saves.load() >= 10; }));
        saving = false;
        EXPECT_TRUE (qvtest::eventuallyWithin (60.0, [&] { return autosaveEnded.load(); }));
        autosave.join();
        EXPECT_EQ (emptySaves.load(), 0);
        audio.stop();
        EXPECT_EQ (audio.getNumBadSamples(), 0) << "largest in range: " << audio.getLargestMagnitude();
    }

    // The host still hands its last automation to the plug-in's controller (on a
    // timer of its own); a project loaded after that keeps its values.
    ASSERT_TRUE (qvtest::waitForStateToSettle (*instance));
    qvtest::setComponentChunk (*instance, saved);
    const auto reloaded = qvtest::componentChunk (*instance);
    const auto reloadedTree = juce::ValueTree::readFromData (reloaded.getData(), reloaded.getSize());

    // Every snapshot as saved ("CAN UNDO" among the settings now tells of the load itself).
    for (int row = 0; row < 32; ++row)
        EXPECT_TRUE (reloadedTree.getChild (row).isEquivalentTo (savedTree.getChild (row))) << "snapshot " << row;
    EXPECT_TRUE (editor->isShowing());
    closeWindow (editor);
    instance->releaseResources();
}

TEST_F (HostTorture, WindowOpensAndClosesWhileAudioRunsWithTheAnalyserOn)
{
    qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { analyserOnOff, true }, { analyserHeight, 1 } }));
    instance->prepareToPlay (48000.0, 256);

    // Automation with the window open has a test of its own; here every window
    // has its first paint to itself, the analyser's drawing beside it.
    HostAudioThread audio (*instance, 256, false);
    const double scales[] = { 1.5, 0.75, 1.0 };

    for (TortureRounds rounds (50); rounds.next();)
    {
        auto editor = openWindow (*instance);
        ASSERT_NE (editor, nullptr);

        // Now and then the scale changes while the window is open, as a reopened
        // project's state does.
        if (rounds.getCount() % 10 == 0)
        {
            const auto scale = scales[(rounds.getCount() / 10) % 3];
            qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { scaleFactor, scale } }));
            EXPECT_TRUE (qvtest::eventuallyWithin (30.0, [&] { return hasScale (*editor, scale); }))
                << "round " << rounds.getCount() << ": " << editor->getWidth() << " x " << editor->getHeight();
        }

        ASSERT_TRUE (audio.waitForBlocks (2));
        closeWindow (editor);
    }

    audio.stop();
    EXPECT_EQ (audio.getNumBadSamples(), 0);
}

TEST_F (HostTorture, AnInstanceDestroyedWithItsWindowOpenGoesCleanly)
{
    for (TortureRounds rounds (3); rounds.next();)
    {
        auto p = createInstance();
        ASSERT_NE (p, nullptr);
        qvtest::setComponentChunk (*p, qvtest::settingsChunk ({ { analyserOnOff, true }, { analyserHeight, 2 } }));
        p->prepareToPlay (48000.0, 256);
        auto editor = openWindow (*p);

        {
            HostAudioThread audio (*p, 256, true);
            ASSERT_TRUE (audio.waitForBlocks (20));
        }

        // The host closes the project: the window and the instance go in one
        // step, with whatever the plug-in still had queued.
        closeWindow (editor);
        p.reset();
    }

    // The bundle still makes working instances afterwards.
    auto p = createInstance();
    ASSERT_NE (p, nullptr);
    auto editor = openWindow (*p);
    closeWindow (editor);
}
} // namespace
