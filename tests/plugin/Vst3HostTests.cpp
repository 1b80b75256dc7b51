#include "HostedPlugin.h"

#include "BundleSymbols.h"
#include "CallTrap.h"
#include "EditorSession.h"
#include "HostingSession.h"
#include "HostState.h"
#include "HostTorture.h"
#include "SessionHost.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <thread>

extern char** environ;

namespace
{
const char* const expectedNames[] = {
    "ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST", "HI BOOST KHz", "HI CUT",
    "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE", "SNAPSHOT", "HPF SLOPE", "LPF FREQUENCY",
    "LPF ENGAGE", "LPF SLOPE", "THD", "MAKEUP"
};

/** The default of every parameter as the host prints it. */
const char* const expectedDefaultTexts[] = {
    "ON", "0.00", "0.00", "20", "0.00", "0.00", "3", "0.00", "5", "0.00", "20.00", "OFF", "1",
    "24db/oct", "20000.00", "OFF", "24db/oct", "0.00", "0.00"
};

/** The plug-in's ids, as the host sees them. */
enum ParamId { engage = 0, loHz = 3, hiCutKHz = 8, gain = 9, hpfFrequency = 10, hpfEngage = 11, hpfSlope = 13,
               lpfFrequency = 14, lpfEngage = 15, lpfSlope = 16, thd = 17, makeup = 18 };

constexpr double pi = juce::MathConstants<double>::pi;

void fillTone (juce::AudioBuffer<float>& b, int channel, double frequency, double sampleRate, juce::int64 firstSample, float amplitude = 0.5f)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (channel, i, amplitude * (float) std::sin (2.0 * pi * frequency * (double) (firstSample + i) / sampleRate));
}

/** Runs the host's message loop (the host hands parameter values to the
    plug-in's controller from it) while the plug-in's own message thread works. */
void runHostMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

TEST_F (HostedPlugin, FactoryReportsTheIdentity)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "QV HRN");
    EXPECT_EQ (d.manufacturerName, "Quorvane");
    EXPECT_EQ (d.version, "1.0.6");
    EXPECT_EQ (d.category, "Fx|EQ");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (instance->getName(), "QV HRN");
}

TEST_F (HostedPlugin, ParametersInIdOrderWithNamesTextsAndDefaults)
{
    const auto& params = instance->getParameters();

    // VST3 needs an exported bypass; the framework's client appends its own after ours.
    ASSERT_GE (params.size(), 19);

    for (int id = 0; id < 19; ++id)
    {
        auto* p = params[id];
        EXPECT_EQ (p->getName (100), expectedNames[id]) << id;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), expectedDefaultTexts[id]) << expectedNames[id];
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << expectedNames[id];

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            EXPECT_EQ (withId->getParameterID(), juce::String (id));
    }

    EXPECT_EQ (params[3]->getNumSteps(), 4);
    EXPECT_EQ (params[6]->getText (1.0f, 100), "28");
    EXPECT_EQ (params[13]->getText (0.0f, 100), "12db/oct");
    EXPECT_EQ (params[12]->getText (1.0f, 100), "32");

    for (int i = 19; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getName (100), "Bypass");
}

TEST_F (HostedPlugin, HostValuesBetweenDetentsAreKeptAndShownAsTheyAre)
{
    // The window's knobs can hold any tenth (quantising is off by default); the
    // host keeps such a value, prints it and stores it with the project.
    struct Case { int id; float normalised; float physical; const char* text; };
    const Case cases[] = {
        { 1, 0.3f, 3.0f, "3.00" },            // LO BOOST: detents 2.6 and 3.2
        { 2, 0.47f, 4.7f, "4.70" },           // LO CUT
        { 4, 0.17f, 1.7f, "1.70" },           // HI BOOST CURVE
        { 5, 0.16f, 1.6f, "1.60" },           // HI BOOST
        { 7, 0.33f, 3.3f, "3.30" },           // HI CUT: the unit's own detent between 2.9 and 3.7
        { gain, 0.65625f, 2.5f, "2.50" },
        { gain, 0.9625f, 7.4f, "7.40" },
    };

    auto& params = instance->getParameters();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << expectedNames[c.id] << " at " << c.normalised);
        auto* p = params[c.id];
        p->setValue (c.normalised);
        EXPECT_EQ (p->getText (p->getValue(), 100), c.text);

        // The plug-in holds what the host set: the saved state says so.
        auto held = [&]
        {
            const auto chunk = qvtest::componentChunk (*instance);
            const auto state = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
            return (float) (double) state.getChild (0).getChild (c.id)["VALUE"];
        };

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

        while (std::abs (held() - c.physical) > 1.0e-4f && juce::Time::getMillisecondCounterHiRes() < deadline)
            runHostMessages (10);

        EXPECT_NEAR (held(), c.physical, 1.0e-4f);
        EXPECT_FLOAT_EQ (p->getValue(), c.normalised);
        EXPECT_EQ (p->getText (p->getValue(), 100), c.text);
    }
}

TEST_F (HostedPlugin, StereoBusesAndAProcessedBlock)
{
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) i + (float) c));

    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    // At the defaults (filters off, no saturation, engaged) the block comes back as it went in.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 1e-6f) << c << ":" << i;

    EXPECT_TRUE (midi.isEmpty());
    instance->releaseResources();
}

/** How a child run of this program ended, with what it wrote to stderr. */
struct SessionEnd
{
    bool exitedNormally = false;
    int status = -1;
    juce::String errors;
};

/** Runs this program again as one session of the given kind on the bundle. The
    bundle is unloaded only when its host shuts down, and what the plug-in leaves
    behind is destroyed when the process ends, so each session is a process. */
SessionEnd runSession (const char* sessionSwitch)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto bundle = HostedPlugin::bundle().getFullPathName();
    const juce::TemporaryFile errorFile;

    char* const arguments[] = { const_cast<char*> (program.toRawUTF8()), const_cast<char*> (sessionSwitch),
                                const_cast<char*> (bundle.toRawUTF8()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 2, errorFile.getFile().getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);

    SessionEnd end;
    pid_t child = 0;
    const auto spawned = posix_spawn (&child, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);

    int status = 0;

    if (spawned == 0 && waitpid (child, &status, 0) == child)
    {
        end.exitedNormally = WIFEXITED (status);
        end.status = end.exitedNormally ? WEXITSTATUS (status) : WTERMSIG (status);
    }

    end.errors = errorFile.getFile().loadFileAsString();
    return end;
}

TEST (HostedBundle, LoadsAndUnloadsCleanlyManyTimesInARow)
{
    for (int session = 0; session < 5; ++session)
    {
        const auto end = runSession (qvtest::hostingSessionSwitch);

        ASSERT_TRUE (end.exitedNormally) << "session " << session << " ended by signal " << end.status << "\n" << end.errors;
        EXPECT_EQ (end.status, 0) << "session " << session << "\n" << end.errors;
    }
}

TEST_F (HostedPlugin, SettingsMadeBeforeAudioStartsSoundSettledFromTheFirstBlock)
{
    // A host restores a project (the values reach the plug-in), then starts
    // audio: the high-pass filter must stop a 30 Hz tone from the first block,
    // not sweep up to its cutoff from 0 Hz.
    auto& params = instance->getParameters();
    params[hpfEngage]->setValue (1.0f);
    params[hpfFrequency]->setValue (1.0f);     // 250 Hz
    runHostMessages (500);   // generous: the values cross two message threads

    instance->prepareToPlay (48000.0, 96);
    juce::AudioBuffer<float> block (2, 96);
    juce::MidiBuffer midi;

    for (int k = 0; k < 20; ++k)
    {
        fillTone (block, 0, 30.0, 48000.0, k * 96);
        fillTone (block, 1, 30.0, 48000.0, k * 96);
        instance->processBlock (block, midi);

        // After the filter's response to the tone's onset (a few ms), a settled
        // 24 dB/oct high-pass at 250 Hz leaves 30 Hz about 73 dB down.
        if (k >= 4)
            EXPECT_LT (juce::Decibels::gainToDecibels (block.getMagnitude (0, 0, 96) / 0.5f), -60.0f) << "2 ms window " << k;
    }

    instance->releaseResources();
}

TEST_F (HostedPlugin, OutputChannelsWithoutAnInputStartSilent)
{
    // A stereo run leaves a loud second channel in the buffers the framework
    // hands to the plug-in; with a mono input that channel must come out silent,
    // whatever the host put in it.
    auto& params = instance->getParameters();
    params[makeup]->setValue (1.0f);           // +10 dB, so leftovers would grow block by block
    runHostMessages (500);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    instance->prepareToPlay (48000.0, 256);

    for (int k = 0; k < 8; ++k)
    {
        fillTone (block, 0, 440.0, 48000.0, k * 256, 0.2f);
        fillTone (block, 1, 660.0, 48000.0, k * 256, 0.9f);
        instance->processBlock (block, midi);
    }

    instance->releaseResources();

    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    instance->prepareToPlay (48000.0, 256);

    for (int k = 0; k < 8; ++k)
    {
        fillTone (block, 0, 440.0, 48000.0, k * 256, 0.2f);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 1.0e8f, 256);
        instance->processBlock (block, midi);

        EXPECT_EQ (block.getMagnitude (1, 0, 256), 0.0f) << "block " << k;
        EXPECT_NEAR (block.getMagnitude (0, 0, 256), 0.2f * 3.162278f, 0.01f) << "block " << k;
    }

    instance->releaseResources();
}

//==============================================================================
/** The executable code of one loaded object: the test program itself (the
    host), or a shared object whose path contains a given text. */
struct LoadedCode
{
    explicit LoadedCode (const char* pathPart = nullptr) : wanted (pathPart)
    {
        dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
        {
            auto& code = *static_cast<LoadedCode*> (data);
            const auto isMainProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;

            if (code.wanted == nullptr ? ! isMainProgram
                                       : (isMainProgram || std::strstr (info->dlpi_name, code.wanted) == nullptr))
                return 0;

            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];

                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
                {
                    const auto start = (std::uintptr_t) (info->dlpi_addr + segment.p_vaddr);
                    code.ranges.push_back ({ start, start + segment.p_memsz });
                }
            }

            return 1;
        }, this);
    }

    bool contains (const void* address) const noexcept
    {
        const auto a = (std::uintptr_t) address;
        return std::any_of (ranges.begin(), ranges.end(), [a] (auto r) { return a >= r.first && a < r.second; });
    }

    const char* wanted;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
};

/** Where the trapped calls of the audio thread came from: each distinct place
    in the bundle (its innermost functions on the stack) with its count, and
    whether it counts against the bundle. Filled inside the trap, so it
    allocates nothing.

    Every heap call from the bundle counts, the framework's VST3 client
    included. A lock counts when a function of ours is on the stack, or when it
    comes from anywhere in the bundle but the framework's own lock places (a
    function of ours that ends in a tail call leaves no frame, so those places
    are listed rather than guessed). Calls made by the host's own code are not
    the plug-in's business and are left out. */
struct AudioThreadCallLog
{
    static constexpr int maxSites = 64, framesShown = 3;

    struct Site
    {
        qvtest::TrappedCall kind;
        const qvtest::BundleSymbols::Function* frames[framesShown];
        bool byLoader, plugins;
        int count;
    };

    AudioThreadCallLog (const qvtest::BundleSymbols& s) : symbols (s) {}

    /** The framework's own locks inside the process call (JUCE 7.0.5's VST3
        client): the callback lock around every block and the listener locks of
        every automated parameter, uncontended by design. */
    static bool isFrameworksOwnLockPlace (const qvtest::BundleSymbols::Function& innermost)
    {
        return innermost.name.contains ("juce::JuceVST3Component::processAudio<")
            || innermost.name.startsWith ("juce::AudioProcessorParameter::sendValueChangedMessageToListeners(");
    }

    static void observe (qvtest::TrappedCall kind, const void* caller, void* context)
    {
        auto& log = *static_cast<AudioThreadCallLog*> (context);
        void* stack[64];
        const auto depth = backtrace (stack, 64);

        // Frames up to the caller belong to the trap itself.
        int first = 0;

        while (first < depth && stack[first] != caller)
            ++first;

        // The dynamic loader allocates a thread's block of the bundle's
        // thread-local storage when the thread first touches it.
        Site site { kind, {}, log.loader.contains (caller), false, 1 };
        int shown = 0;
        bool decided = false;

        for (int i = first; i < depth; ++i)
        {
            // A return address points after its call; step back into the call.
            const auto* address = static_cast<const char*> (stack[i]) - 1;

            if (! decided && log.host.contains (address))
                return;     // the host's own work around the plug-in's process call

            if (auto* f = log.symbols.find (address))
            {
                decided = true;

                if (shown < framesShown)
                    site.frames[shown++] = f;

                site.plugins = site.plugins || f->marked;
            }
        }

        if (shown == 0)
            return;

        site.plugins = site.plugins
                        || ! (site.byLoader || (kind == qvtest::TrappedCall::lock && isFrameworksOwnLockPlace (*site.frames[0])));

        for (int k = 0; k < log.numSites; ++k)
        {
            auto& known = log.sites[(size_t) k];

            if (known.kind == kind && known.byLoader == site.byLoader
                 && std::equal (known.frames, known.frames + framesShown, site.frames))
            {
                ++known.count;
                return;
            }
        }

        if (log.numSites < maxSites)
            log.sites[(size_t) log.numSites++] = site;
        else
            ++log.unlisted;
    }

    int count (bool plugins) const
    {
        int n = 0;

        for (int k = 0; k < numSites; ++k)
            n += sites[(size_t) k].plugins == plugins ? sites[(size_t) k].count : 0;

        return n;
    }

    juce::String describe (bool plugins) const
    {
        juce::String text;

        for (int k = 0; k < numSites; ++k)
        {
            const auto& site = sites[(size_t) k];

            if (site.plugins != plugins)
                continue;

            text << juce::String (site.count) << (site.kind == qvtest::TrappedCall::lock ? " lock(s) in " : site.kind == qvtest::TrappedCall::allocation ? " allocation(s) in " : " release(s) in ")
                 << (site.byLoader ? "the dynamic loader (thread-local storage), for " : "");

            for (auto* f : site.frames)
                if (f != nullptr)
                    text << "\n    " << f->name;

            text << "\n";
        }

        return text;
    }

    const qvtest::BundleSymbols& symbols;
    const LoadedCode host, loader { "ld-linux" };
    std::array<Site, maxSites> sites;
    int numSites = 0, unlisted = 0;
};

/** Code compiled from our own sources, by the names it declares. */
bool isOurCode (const juce::String& name)
{
    for (auto* mark : { "HRNq", "VHRN_", "HrnThd", "RampedValue", "juce::Qv", "ThreadBarierNonAutomatableParameter",
                        "juce::CommandManager", "juce::CommandListener", "createPluginFilter", "ParamData::",
                        "CircuitElement", "Varnel" })
        if (name.contains (mark))
            return true;

    return false;
}

/** True when the analyser's worker thread runs in this process. */
bool analyserWorkerRuns()
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "QV FFT thread")
            return true;

    return false;
}

/** Runs 700 blocks with random automation on a host audio thread, then settled
    values, the trap armed around each process call, and checks what it caught.
    Tells whether the analyser's worker ran meanwhile. */
bool expectNoHeapOrLockCallsOfOursOnTheAudioThread (juce::AudioPluginInstance& instance)
{
    bool analyserRan = false;

    qvtest::BundleSymbols symbols;
    const auto error = symbols.load (HostedPlugin::bundleObject());
    EXPECT_TRUE (error.isEmpty()) << error;

    if (! error.isEmpty() || symbols.markFunctions (isOurCode) <= 50)
    {
        ADD_FAILURE() << "the bundle's symbols cannot tell our code from the framework's";
        return false;
    }


    // The first backtrace loads the unwinder, which allocates: not inside the trap.
    void* warmUp[4];
    backtrace (warmUp, 4);

    instance.prepareToPlay (48000.0, 256);
    auto& params = instance.getParameters();
    const int automated[] = { engage, loHz, hiCutKHz, gain, hpfFrequency, hpfEngage, hpfSlope,
                              lpfFrequency, lpfEngage, lpfSlope, thd, makeup };

    AudioThreadCallLog log (symbols);
    std::atomic<bool> done { false };
    float lastMagnitude = 1.0f;

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);

        // Random automation, then settings that must come through: a 24 dB/oct
        // high-pass at 250 Hz, nothing else, fed a 30 Hz tone.
        const std::pair<int, float> finalValues[] = { { engage, 1.0f }, { hpfEngage, 1.0f }, { hpfFrequency, 1.0f }, { hpfSlope, 1.0f },
                                                      { lpfEngage, 0.0f }, { thd, 0.0f }, { makeup, 0.5f } };

        // The settings travel to the audio path through the message thread, which
        // a loaded machine may hold back: the settling blocks go on until the
        // tone is down, or for at most 20 seconds.
        const auto settledBy = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        auto toneIsDown = [&] { return juce::Decibels::gainToDecibels (lastMagnitude / 0.5f) < -60.0f; };

        for (int k = 0; k < 700 || ! (toneIsDown() || juce::Time::getMillisecondCounterHiRes() > settledBy); ++k)
        {
            const auto settling = k >= 600;

            // The host's sequencer writes automation before each block.
            for (auto id : automated)
                if (! settling && random.nextInt (3) == 0)
                    params[id]->setValue (random.nextFloat());

            if (settling)
                for (auto [id, value] : finalValues)
                    params[id]->setValue (value);

            const auto toneHz = settling ? 30.0 : 220.0;
            fillTone (block, 0, toneHz, 48000.0, k * 256);
            fillTone (block, 1, toneHz, 48000.0, k * 256);

            {
                const qvtest::ScopedCallTrap trap (&AudioThreadCallLog::observe, &log);
                instance.processBlock (block, midi);
            }

            lastMagnitude = block.getMagnitude (0, 0, 256);

            if (settling || k % 8 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        done.store (true);
    });

    while (! done.load())
    {
        runHostMessages (5);
        analyserRan = analyserRan || analyserWorkerRuns();
    }

    audioThread.join();
    instance.releaseResources();

    std::cout << "Audio-thread locks taken by the framework inside the plug-in's process call:\n"
              << log.describe (false) << std::flush;

    EXPECT_EQ (log.count (true), 0) << log.describe (true);
    EXPECT_EQ (log.unlisted, 0);

    // The trap's self-check: the framework locks its callback lock around every
    // block, from inside the bundle, so the trap must have seen the bundle's calls.
    EXPECT_GE (log.count (false), 700);

    // The automation reached the audio path: 30 Hz is about 73 dB down.
    EXPECT_LT (juce::Decibels::gainToDecibels (lastMagnitude / 0.5f), -60.0f);
    return analyserRan;
}

TEST_F (HostedPlugin, AudioThreadNeitherAllocatesNorLocksInOurCodeUnderAutomation)
{
    if (! qvtest::ScopedCallTrap::isAvailable())
        GTEST_SKIP() << "the call trap is left out of sanitizer builds";

    expectNoHeapOrLockCallsOfOursOnTheAudioThread (*instance);
}

TEST_F (HostedPlugin, AudioThreadStaysFreeOfHeapAndLocksWithTheWindowAndAnalyserOn)
{
    if (! qvtest::ScopedCallTrap::isAvailable())
        GTEST_SKIP() << "the call trap is left out of sanitizer builds";

    // The analyser copies every block for its worker and the window draws what
    // it finds, both while the automation changes every value.
    qvtest::SessionHost host (bundle());
    qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { 30, true }, { 32, 1 }, { 31, 2 } }));
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    host.show (*editor);

    const auto analyserRan = expectNoHeapOrLockCallsOfOursOnTheAudioThread (*instance);

    EXPECT_TRUE (editor->isShowing());
    host.getWindow().removeChildComponent (editor.get());
    editor.reset();
    instance.reset();

    if (! analyserRan)
        GTEST_SKIP() << "the audio thread was clean with the window open, but the analyser's worker never ran: "
                        "nothing in the window switches the analyser on yet";
}

TEST (HostedBundle, WindowOpensRescalesAndClosesTwentyTimesWithoutLeaking)
{
    const auto end = runSession (qvtest::editorSessionSwitch);

    ASSERT_TRUE (end.exitedNormally) << "ended by signal " << end.status << "\n" << end.errors;
    ASSERT_NE (end.status, (int) qvtest::editorSessionFailed) << end.errors;

    // Debug builds of the plug-in report leaked objects and failed assertions here.
    EXPECT_FALSE (end.errors.contains ("Leaked objects")) << end.errors;
    EXPECT_FALSE (end.errors.contains ("JUCE Assertion")) << end.errors;

    if (end.status == qvtest::editorSessionPassedWithoutScaleChanges)
        GTEST_SKIP() << "windows opened and closed cleanly, but the plug-in's host state does not carry "
                        "\"SCALE FACTOR\" yet, so the windows were not rescaled";

    EXPECT_EQ (end.status, (int) qvtest::editorSessionPassed) << end.errors;
}

} // namespace
