#include "HostedPlugin.h"
#include "HostState.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

// Host state as a host sees it: the chunk the bundle hands out and takes back,
// inside what JUCE's VST3 hosting stores. The tree format is written out here by
// hand, as any other reader of the stored data would know it.
namespace
{
constexpr int numParams = 19, numSnapshots = 32, snapshotId = 12;

// Range of every automatable id; choices hold whole indexes.
const float lowest[numParams]  = { 0, 0, 0, 0, 0, 0, 0, 0, 0, -8, 20, 0, 0, 0, 1000, 0, 0, 0, -10 };
const float highest[numParams] = { 1, 10, 10, 3, 10, 10, 9, 10, 2, 8, 250, 1, 31, 1, 20000, 1, 1, 100, 10 };
const bool isChoice[numParams] = { true, false, false, true, false, false, true, false, true, false,
                                   false, true, true, true, false, true, true, false, false };

/** A value for every cell, different from row to row and from the defaults. */
float cellValue (int row, int id)
{
    if (id == snapshotId)
        return 5.0f;   // snapshot 6 was selected when this was saved

    const auto fraction = (float) ((row * 7 + id * 3) % 11) / 10.0f;
    const auto v = lowest[id] + fraction * (highest[id] - lowest[id]);
    return isChoice[id] ? std::round (v) : v;
}

/** Settings the state brings back, as (id, value). */
std::vector<std::pair<int, juce::var>> savedSettings()
{
    return { { 1, (juce::int64) 5551234 }, { 2, false }, { 3, 1.5 }, { 4, true }, { 14, false }, { 22, false },
             { 25, 10 }, { 26, 0.25 }, { 27, -3.0 }, { 28, -60.0 }, { 29, true }, { 30, true }, { 31, 0 },
             { 32, 2 }, { 39, true }, { 40, false }, { 47, true }, { 55, "/presets/Mastering/Gentle Air.qvrp" } };
}

juce::ValueTree makeState (const char* rootType = "HRNq_QV_1_0_6_BUILD")
{
    juce::ValueTree root ((juce::Identifier (rootType)));

    for (int row = 0; row < numSnapshots; ++row)
    {
        juce::ValueTree snapshot ("SNAPSHOT");
        snapshot.setProperty ("SNAP_NO", row, nullptr);

        for (int id = 0; id < numParams; ++id)
        {
            juce::ValueTree param ("PARAM");
            param.setProperty ("NAME", "P" + juce::String (id), nullptr);
            param.setProperty ("PARAM_ID", id, nullptr);
            param.setProperty ("VALUE", (double) cellValue (row, id), nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    juce::ValueTree settings ("SETTINGS");

    for (auto& [id, value] : savedSettings())
    {
        juce::ValueTree setting ("NA_PARAM");
        setting.setProperty ("PARAM_ID", id, nullptr);
        setting.setProperty ("VALUE", value, nullptr);
        settings.appendChild (setting, nullptr);
    }

    root.appendChild (settings, nullptr);
    return root;
}

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

using qvtest::componentChunk;
using qvtest::setComponentChunk;

/** The plug-in's tree in a component chunk; JUCE's own data follows it. */
juce::ValueTree treeIn (const juce::MemoryBlock& chunk)
{
    return juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
}

float cell (const juce::ValueTree& state, int row, int id)
{
    return (float) (double) state.getChild (row).getChild (id)["VALUE"];
}

juce::var setting (const juce::ValueTree& state, int id)
{
    for (const auto& s : state.getChildWithName ("SETTINGS"))
        if ((int) s["PARAM_ID"] == id)
            return s["VALUE"];

    return {};
}

void expectRowsOf (const juce::ValueTree& state, const juce::String& what)
{
    ASSERT_EQ (state.getNumChildren(), numSnapshots + 1) << what;

    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            ASSERT_EQ (cell (state, row, id), cellValue (row, id)) << what << ": row " << row << " id " << id;
}

TEST_F (HostedPlugin, AProjectSavedAndReopenedRestoresEverySnapshotAndSetting)
{
    setComponentChunk (*instance, bytesOf (makeState()));

    const auto saved = treeIn (componentChunk (*instance));
    ASSERT_EQ (saved.getType().toString(), "HRNq_QV_1_0_6_BUILD");
    expectRowsOf (saved, "saved");

    for (auto& [id, value] : savedSettings())
        EXPECT_EQ (setting (saved, id), value) << "setting " << id;

    // The host sees the selected snapshot's values on its parameters.
    const auto& params = instance->getParameters();
    auto shows = [] (juce::AudioProcessorParameter* p, const juce::String& text) { return p->getText (p->getValue(), 100) == text; };
    EXPECT_TRUE (eventually ([&] { return shows (params[snapshotId], "6"); }));
    EXPECT_EQ (params[9]->getText (params[9]->getValue(), 100), juce::String (cellValue (5, 9), 2));   // GAIN to the tenth
    EXPECT_EQ (params[3]->getText (params[3]->getValue(), 100), juce::StringArray ({ "20", "30", "60", "100" })[(int) cellValue (5, 3)]);

    // The whole host state, as the host keeps it, opens a new instance the same way.
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    auto reopened = createInstance();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_TRUE (treeIn (componentChunk (*reopened)).isEquivalentTo (saved));

    for (int id = 0; id < numParams; ++id)
        EXPECT_TRUE (eventually ([&] { return reopened->getParameters()[id]->getValue() == params[id]->getValue(); })) << id;
}

/** Counts what reaches the host from the parameters: gesture starts and ends,
    which only the plug-in makes, from the start; value changes (a value other
    than the one last read) once armed, since the host itself reads every value
    back while it loads a state. */
struct HostSideCounter : juce::AudioProcessorParameter::Listener
{
    explicit HostSideCounter (const juce::Array<juce::AudioProcessorParameter*>& p) : params (p)
    {
        for (auto* param : params)
            param->addListener (this);
    }

    ~HostSideCounter() override
    {
        for (auto* param : params)
            param->removeListener (this);
    }

    void arm()
    {
        lastValues.clear();

        for (auto* param : params)
            lastValues.push_back (param->getValue());

        armed = true;
    }

    void parameterValueChanged (int index, float value) override
    {
        if (armed && index < (int) lastValues.size() && value != lastValues[(size_t) index])
        {
            ++valueChanges;
            lastValues[(size_t) index] = value;
        }
    }

    void parameterGestureChanged (int, bool) override
    {
        ++gestures;
    }

    const juce::Array<juce::AudioProcessorParameter*>& params;
    std::vector<float> lastValues;
    bool armed = false;
    int valueChanges = 0, gestures = 0;
};

TEST_F (HostedPlugin, ALoadedStateIsInPlaceWhenTheLoadReturnsAndTheHostHearsNothingOfItLater)
{
    // Row 5, which the state selects, with values that all differ from the
    // defaults, several of them between two detents of a quantised knob.
    struct Loaded { float physical, normalised; };
    const Loaded loaded[numParams] = {
        { 0, 0 }, { 3.0f, 0.3f }, { 4.7f, 0.47f }, { 2, 2.0f / 3.0f }, { 1.7f, 0.17f }, { 1.6f, 0.16f },
        { 4, 4.0f / 9.0f }, { 3.3f, 0.33f }, { 1, 0.5f }, { 7.4f, 15.4f / 16.0f }, { 100, 80.0f / 230.0f },
        { 1, 1 }, { 5, 5.0f / 31.0f }, { 0, 0 }, { 5000, 4000.0f / 19000.0f }, { 1, 1 }, { 0, 0 },
        { 25, 0.25f }, { 3, 0.65f } };

    auto state = makeState();

    for (int id = 0; id < numParams; ++id)
        state.getChild (5).getChild (id).setProperty ("VALUE", (double) loaded[id].physical, nullptr);

    instance->prepareToPlay (48000.0, 256);
    const auto& params = instance->getParameters();
    HostSideCounter host (params);

    // No window has been shown, so the plug-in runs its messages on a thread of
    // its own and this load arrives off the plug-in's message thread.
    setComponentChunk (*instance, bytesOf (state));

    for (int id = 0; id < numParams; ++id)
        EXPECT_NEAR (params[id]->getValue(), loaded[id].normalised, 1.0e-5f) << "right after the load, id " << id;

    host.arm();

    // The plug-in applies the load on its message thread a moment later: the
    // high-pass it engages (100 Hz, 12 dB/oct) then takes a 30 Hz tone down
    // about 20 dB.
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    juce::int64 position = 0;

    auto applied = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                block.setSample (channel, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 30.0 * (double) (position + i) / 48000.0));

        position += 256;
        instance->processBlock (block, midi);
        return block.getMagnitude (0, 0, 256) < 0.5f * juce::Decibels::decibelsToGain (-12.0f);
    };

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;

    while (! applied() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_LT (block.getMagnitude (0, 0, 256), 0.5f * juce::Decibels::decibelsToGain (-12.0f)) << "the load was never applied";

    // Whatever applying it sends comes within a few turns of both message loops.
    ASSERT_TRUE (qvtest::waitForStateToSettle (*instance));
    instance->releaseResources();

    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_EQ (host.gestures, 0);

    for (int id = 0; id < numParams; ++id)
        EXPECT_NEAR (params[id]->getValue(), loaded[id].normalised, 1.0e-5f) << "once applied, id " << id;
}

TEST_F (HostedPlugin, AHostWriteRightAfterALoadWinsInThePlugInAndInTheHost)
{
    // A host opening a project loads the state, then at once writes the values
    // of its automation lanes, each inside a gesture. The plug-in has not applied
    // the load yet: without a window it runs its messages on a thread of its own.
    constexpr int gainId = 9, loBoostId = 1, selectedRow = 5;
    auto state = makeState();
    state.getChild (selectedRow).getChild (gainId).setProperty ("VALUE", 3.0, nullptr);
    state.getChild (selectedRow).getChild (loBoostId).setProperty ("VALUE", 2.0, nullptr);

    instance->prepareToPlay (48000.0, 256);
    const auto& params = instance->getParameters();
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;

    struct Write { float gain, loBoost; };   // physical values, each round its own

    for (const auto write : { Write { -5.0f, 7.0f }, Write { 6.0f, 0.5f }, Write { -1.5f, 9.9f } })
    {
        setComponentChunk (*instance, bytesOf (state));

        for (auto [id, normalised] : { std::pair (gainId, (write.gain + 8.0f) / 16.0f), std::pair (loBoostId, write.loBoost / 10.0f) })
        {
            params[id]->beginChangeGesture();
            params[id]->setValueNotifyingHost (normalised);
            params[id]->endChangeGesture();
        }

        HostSideCounter host (params);
        host.arm();

        // The plug-in's own values, as its state reports them: what its window
        // shows and what it sends to the unit.
        auto pluginHoldsTheWrites = [&]
        {
            const auto saved = treeIn (componentChunk (*instance));
            return cell (saved, selectedRow, gainId) == write.gain && cell (saved, selectedRow, loBoostId) == write.loBoost;
        };

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;

        while (! pluginHoldsTheWrites() && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            block.clear();
            instance->processBlock (block, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        ASSERT_TRUE (pluginHoldsTheWrites()) << "the load took the place of the host's " << write.gain << " dB and " << write.loBoost;
        ASSERT_TRUE (qvtest::waitForStateToSettle (*instance));

        EXPECT_TRUE (pluginHoldsTheWrites());
        EXPECT_EQ (params[gainId]->getText (params[gainId]->getValue(), 100), juce::String (write.gain, 2));
        EXPECT_EQ (params[loBoostId]->getText (params[loBoostId]->getValue(), 100), juce::String (write.loBoost, 2));

        // The load still sends the host nothing.
        EXPECT_EQ (host.valueChanges, 0);
        EXPECT_EQ (host.gestures, 0);
    }

    instance->releaseResources();
}

/** A host's audio path for the test below: a 1 kHz tone through the plug-in,
    block after block, each block's level in dB. */
struct TonePlayer
{
    static constexpr int blockSize = 2048;

    explicit TonePlayer (juce::AudioPluginInstance& p) : instance (p)
    {
        instance.prepareToPlay (48000.0, blockSize);
    }

    ~TonePlayer()
    {
        instance.releaseResources();
    }

    float nextBlockLevel()
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, 0.05f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (position + i) / 48000.0));

        position += blockSize;
        instance.processBlock (block, midi);
        return juce::Decibels::gainToDecibels (block.getRMSLevel (0, 0, blockSize), -200.0f);
    }

    /** Plays until two blocks in a row are within 0.5 dB of one of the levels,
        and gives its index, or -1 once the time runs out. The plug-in's gains
        move in 100 ms ramps, so a level that holds over two blocks (85 ms each)
        is one the plug-in has settled on. */
    int settlesOnOneOf (const std::vector<float>& levels, double seconds = 20.0)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        int last = -1, blocksOnIt = 0;

        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            const auto level = nextBlockLevel();
            int near = -1;

            for (size_t i = 0; i < levels.size(); ++i)
                if (std::abs (level - levels[i]) < 0.5f)
                    near = (int) i;

            blocksOnIt = near >= 0 && near == last ? blocksOnIt + 1 : 1;
            last = near;

            if (near >= 0 && blocksOnIt >= 2)
                return near;
        }

        return -1;
    }

    /** The level the plug-in settles on with what it holds now. */
    float settledLevel()
    {
        auto last = nextBlockLevel();

        for (int i = 0; i < 100; ++i)
        {
            const auto now = nextBlockLevel();

            if (std::abs (now - last) < 0.01f)
                return now;

            last = now;
        }

        return std::numeric_limits<float>::quiet_NaN();
    }

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
};

/** Two threads of a host that each hand an instance a state when told, both at
    once, or the second a given time after the first. */
class HostThreads
{
public:
    explicit HostThreads (juce::AudioPluginInstance& p) : instance (p)
    {
        for (int slot : { 0, 1 })
            threads[slot] = std::thread ([this, slot] { run (slot); });
    }

    ~HostThreads()
    {
        {
            const std::scoped_lock lock (mutex);
            finished = true;
        }

        wake.notify_all();

        for (auto& t : threads)
            t.join();
    }

    void load (const juce::MemoryBlock& firstState, const juce::MemoryBlock& secondState, std::chrono::microseconds secondDelay)
    {
        {
            const std::scoped_lock lock (mutex);
            states[0] = &firstState;
            states[1] = &secondState;
            delay = secondDelay;
            start = std::chrono::steady_clock::now();
            loaded = 0;
            ++rounds;
        }

        wake.notify_all();
    }

    bool haveLoaded() const    { return loaded.load() == 2; }

private:
    void run (int slot)
    {
        for (int seen = 0;;)
        {
            std::unique_lock lock (mutex);
            wake.wait (lock, [&] { return finished || rounds > seen; });

            if (finished)
                return;

            seen = rounds;
            const auto* state = states[slot];
            const auto from = start + (slot == 1 ? delay : std::chrono::microseconds());
            lock.unlock();

            while (std::chrono::steady_clock::now() < from)
                std::this_thread::yield();

            // JUCE's hosting takes the message manager's lock in here.
            instance.setStateInformation (state->getData(), (int) state->getSize());
            ++loaded;
        }
    }

    juce::AudioPluginInstance& instance;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    int rounds = 0;
    const juce::MemoryBlock* states[2] {};
    std::chrono::microseconds delay {};
    std::chrono::steady_clock::time_point start;
    std::atomic<int> loaded { 0 };
    std::thread threads[2];
};

TEST_F (HostedPlugin, LoadsCloseTogetherLeaveTheHostOnTheLoadThePlugInEndsOn)
{
    // Three states, each selecting a snapshot of its own whose values differ
    // from those of the other two in nearly every parameter; each plays a tone
    // at a level of its own (its MAKEUP), which tells when the plug-in has
    // applied it. They hold only the selection and that snapshot, so that a
    // round of loads takes little time.
    constexpr int engageId = 0, makeupId = 18, numStates = 3;
    const int selectedRows[numStates] = { 5, 14, 23 };
    const float makeups[numStates] = { -10.0f, 0.0f, 10.0f };
    juce::MemoryBlock hostStates[numStates];

    for (int k = 0; k < numStates; ++k)
    {
        const auto full = makeState();
        juce::ValueTree state (full.getType());

        juce::ValueTree selection ("SNAPSHOT");
        selection.setProperty ("SNAP_NO", 0, nullptr);
        selection.appendChild (full.getChild (0).getChild (snapshotId).createCopy(), nullptr);
        state.appendChild (selection, nullptr);

        auto row = full.getChild (selectedRows[k]).createCopy();
        row.getChild (engageId).setProperty ("VALUE", 1.0, nullptr);
        row.getChild (makeupId).setProperty ("VALUE", (double) makeups[k], nullptr);
        state.appendChild (row, nullptr);

        for (auto snapshot : state)
            snapshot.getChild (snapshot.getNumChildren() == 1 ? 0 : snapshotId).setProperty ("VALUE", selectedRows[k], nullptr);

        hostStates[k] = qvtest::hostStateHolding (bytesOf (state));
    }

    auto loadState = [] (juce::AudioPluginInstance& p, const juce::MemoryBlock& hostState)
    {
        p.setStateInformation (hostState.getData(), (int) hostState.getSize());
    };

    // What the host reads and what the plug-in plays after each state loaded on
    // its own, in an instance of its own.
    float hostValues[numStates][numParams] {};
    juce::ValueTree rowsHeld[numStates];
    std::vector<float> levels (numStates);

    {
        auto reference = createInstance();
        ASSERT_NE (reference, nullptr);

        for (int k = 0; k < numStates; ++k)
        {
            loadState (*reference, hostStates[k]);
            ASSERT_TRUE (qvtest::waitForStateToSettle (*reference));

            for (int id = 0; id < numParams; ++id)
                hostValues[k][id] = reference->getParameters()[id]->getValue();

            rowsHeld[k] = treeIn (componentChunk (*reference)).getChild (selectedRows[k]);
            levels[(size_t) k] = TonePlayer (*reference).settledLevel();
        }
    }

    for (int k = 0; k < numStates; ++k)
        ASSERT_GT (std::abs (levels[(size_t) k] - levels[(size_t) (k + 1) % numStates]), 4.0f) << "the states must sound apart";

    // Once all three have been loaded here, the snapshots they select hold their
    // values for good, and the whole state this instance hands out tells which
    // of them it ends on.
    TonePlayer player (*instance);
    juce::MemoryBlock statesHeld[numStates];

    for (const auto& hostState : hostStates)
        loadState (*instance, hostState);

    for (int k = 0; k < numStates; ++k)
    {
        loadState (*instance, hostStates[k]);
        ASSERT_TRUE (qvtest::waitForStateToSettle (*instance));
        instance->getStateInformation (statesHeld[k]);

        const auto held = treeIn (componentChunk (*instance));
        ASSERT_EQ ((int) cell (held, 0, snapshotId), selectedRows[k]);
        ASSERT_TRUE (held.getChild (selectedRows[k]).isEquivalentTo (rowsHeld[k]));
    }

    auto stateThePlugInHolds = [&]
    {
        juce::MemoryBlock now;
        instance->getStateInformation (now);

        for (int k = 0; k < numStates; ++k)
            if (now == statesHeld[k])
                return k;

        return -1;
    };

    auto waitFrom = [] (std::chrono::steady_clock::time_point start, std::chrono::microseconds time)
    {
        while (std::chrono::steady_clock::now() - start < time)
            std::this_thread::yield();
    };

    HostThreads hosts (*instance);
    int ending = numStates - 1;
    ASSERT_EQ (player.settlesOnOneOf ({ levels[(size_t) ending] }), 0);
    HostSideCounter host (instance->getParameters());

    struct Case { const char* what; bool onTwoThreads; };

    for (const auto c : { Case { "back to back on the host's message thread", false },
                          Case { "on two threads at once", true } })
    {
        SCOPED_TRACE (c.what);

        // The older of two loads may be applied on the plug-in's message thread
        // while the newer one is still in the host's call. The second load
        // starts from 0 to 1 ms after the first, round by round, to meet that
        // moment on a machine of any speed.
        int roundsOnAnotherLoad = 0;
        juce::String firstWrong;

        for (int round = 0; round < 1000; ++round)
        {
            // Two states other than the one the plug-in holds, so that the one
            // it ends on always sounds different from before.
            const int first = (ending + 1 + round % 2) % numStates;
            const int second = (ending + 2 - round % 2) % numStates;
            const auto spacing = std::chrono::microseconds ((round % 16) * 64);

            if (c.onTwoThreads)
            {
                hosts.load (hostStates[first], hostStates[second], spacing);

                // JUCE's hosting loads a state under the message manager's lock:
                // this thread keeps the message loop running meanwhile.
                const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;

                while (! hosts.haveLoaded() && juce::Time::getMillisecondCounterHiRes() < deadline)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

                ASSERT_TRUE (hosts.haveLoaded());
            }
            else
            {
                loadState (*instance, hostStates[first]);
                waitFrom (std::chrono::steady_clock::now(), spacing);
                loadState (*instance, hostStates[second]);
            }

            // Once the plug-in plays one of the two and its state says the same
            // (a state it plays may still have a newer one queued behind it)...
            ending = -1;
            int lastHeld = -1;
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;

            while (ending < 0 && juce::Time::getMillisecondCounterHiRes() < deadline)
            {
                const auto playing = player.settlesOnOneOf ({ levels[(size_t) first], levels[(size_t) second] });
                ASSERT_GE (playing, 0) << "round " << round;
                lastHeld = stateThePlugInHolds();

                if (lastHeld == (playing == 0 ? first : second))
                    ending = lastHeld;
            }

            ASSERT_TRUE (c.onTwoThreads ? ending >= 0 : ending == second)
                << "round " << round << ": the plug-in's state is that of state " << lastHeld << " (-1: of none), not of "
                << first << " or " << second;

            // ...every host value is that state's.
            juce::String wrong;

            for (int id = 0; id < numParams; ++id)
                if (const auto v = instance->getParameters()[id]->getValue(); v != hostValues[ending][id])
                    wrong << " " << instance->getParameters()[id]->getName (100) << " " << v
                          << (v == hostValues[ending == first ? second : first][id] ? " (the other load's)" : "");

            if (wrong.isNotEmpty())
            {
                if (firstWrong.isEmpty())
                    firstWrong = "round " + juce::String (round) + ":" + wrong;

                ++roundsOnAnotherLoad;
            }
        }

        EXPECT_EQ (roundsOnAnotherLoad, 0) << "first: " << firstWrong;
    }

    // Nor does the plug-in ever send the host a gesture of a load.
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (HostedPlugin, StatesOfTheOlderBuildLoad)
{
    setComponentChunk (*instance, bytesOf (makeState ("HRNq_QV_0_9_0_BUILD")));
    expectRowsOf (treeIn (componentChunk (*instance)), "older build");
}

TEST_F (HostedPlugin, MalformedChunksChangeNothingOrOnlyWhatTheyMayChange)
{
    setComponentChunk (*instance, bytesOf (makeState()));
    const auto good = bytesOf (makeState());

    auto withParam = [] (std::function<void (juce::ValueTree&)> change)
    {
        auto state = makeState();
        auto param = state.getChild (5).getChild (9);   // snapshot 6's GAIN
        change (param);
        return bytesOf (state);
    };

    std::mt19937 random (99);
    juce::MemoryBlock noise (3000);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random();

    struct Case { const char* what; juce::MemoryBlock chunk; float expectedGain; };   // NaN: nothing changes

    const auto unchanged = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "truncated",            juce::MemoryBlock (good.getData(), good.getSize() / 2),             unchanged },
        { "random bytes",         noise,                                                              unchanged },
        { "wrong root",           bytesOf (juce::ValueTree ("SOMETHING_ELSE")),                       unchanged },
        { "PARAM without VALUE",  withParam ([] (auto& p) { p.removeProperty ("VALUE", nullptr); }),  0.0f },    // default of position 9
        { "GAIN far too high",    withParam ([] (auto& p) { p.setProperty ("VALUE", 300.0, nullptr); }), 8.0f },
        { "GAIN not a number",    withParam ([] (auto& p) { p.setProperty ("VALUE", std::nan (""), nullptr); }), unchanged },
    };

    for (const auto& c : cases)
    {
        setComponentChunk (*instance, bytesOf (makeState()));
        ASSERT_TRUE (qvtest::waitForStateToSettle (*instance)) << c.what;
        const auto before = treeIn (componentChunk (*instance));

        setComponentChunk (*instance, c.chunk);
        const auto after = treeIn (componentChunk (*instance));

        if (std::isnan (c.expectedGain))
        {
            EXPECT_TRUE (after.isEquivalentTo (before)) << c.what;
            continue;
        }

        EXPECT_EQ (cell (after, 5, 9), c.expectedGain) << c.what;
        EXPECT_EQ (cell (after, 5, 10), cellValue (5, 10)) << c.what;
    }

    // A setting the analyser would divide by, or loop on, comes back in range.
    auto zoom = makeState();
    auto settings = zoom.getChildWithName ("SETTINGS");
    settings.getChild (9).setProperty ("VALUE", 0.0, nullptr);
    ASSERT_EQ ((int) settings.getChild (9)["PARAM_ID"], 28);
    setComponentChunk (*instance, bytesOf (zoom));
    EXPECT_EQ ((double) setting (treeIn (componentChunk (*instance)), 28), -30.0);
}

TEST_F (HostedPlugin, DamagedFrameworkDataAtTheEndOfAChunkNeverCrashes)
{
    // The bundle's own chunk: the plug-in's tree, then JUCE's private data, its
    // size as 8 bytes and the text "JUCEPrivateData".
    setComponentChunk (*instance, bytesOf (makeState()));
    const auto chunk = componentChunk (*instance);
    const auto treeSize = bytesOf (treeIn (chunk)).getSize();
    ASSERT_GT (chunk.getSize(), treeSize + 8 + 15);
    const auto sizeField = chunk.getSize() - 15 - 8;

    auto expectLoadedOrUntouched = [&] (const juce::MemoryBlock& damaged, const juce::String& what)
    {
        setComponentChunk (*instance, bytesOf (makeState ("HRNq_QV_0_9_0_BUILD")));   // a known state first
        setComponentChunk (*instance, damaged);
        const auto after = treeIn (componentChunk (*instance));
        expectRowsOf (after, what);
    };

    auto withSize = [&] (juce::uint64 size)
    {
        auto damaged = chunk;
        for (int i = 0; i < 8; ++i)
            damaged[sizeField + (size_t) i] = (char) ((size >> (8 * i)) & 0xff);
        return damaged;
    };

    for (auto size : { ~(juce::uint64) 0, (juce::uint64) chunk.getSize(), (juce::uint64) chunk.getSize() - 23,
                       (juce::uint64) 0x7fffffff, (juce::uint64) 1 << 40 })
        expectLoadedOrUntouched (withSize (size), "private size " + juce::String ((juce::int64) size));

    std::mt19937 random (2024);
    const auto tailStart = treeSize;

    for (int trial = 0; trial < 200; ++trial)
    {
        auto damaged = chunk;

        for (int flips = 1 + (int) (random() % 4); flips > 0; --flips)
            damaged[tailStart + random() % (chunk.getSize() - tailStart)] = (char) random();

        // The plug-in's tree is intact, so it either loads in full or, when the
        // damaged size cuts into it, changes nothing.
        setComponentChunk (*instance, bytesOf (makeState()));
        setComponentChunk (*instance, damaged);
        expectRowsOf (treeIn (componentChunk (*instance)), "trial " + juce::String (trial));
    }
}
} // namespace
