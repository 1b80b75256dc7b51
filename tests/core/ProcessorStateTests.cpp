/*
 * Checks that a processor's state survives saving and loading, and that loads made on host threads
 * reach the registry only through the message thread. stateOf() and load() stand for the host's
 * two calls, and makeSessionWorthSaving() fills a registry with varied values to save. A load on
 * the message thread is applied before it returns. A load from another thread is reported back to
 * the host at once but applied when qvtest::deliverPostedMessages() runs, so the tests deliver
 * messages before they compare the registry. The later tests let loads meet each other, audio
 * processing and user changes.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"

#include <atomic>
#include <random>
#include <thread>

using namespace ParamData;

namespace
{
juce::MemoryBlock stateOf (HRNqPluginInstance& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void load (HRNqPluginInstance& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** Makes every snapshot different and every setting the state keeps non-default,
    the way a user would: through the registry, snapshot by snapshot. */
void makeSessionWorthSaving (HRNqParamsManager& registry, int selectedRow)
{
    for (int row = 0; row < numSnapshots; ++row)
    {
        // Selecting a row posts its recall. Delivering that before the loop below keeps it from
        // landing on top of the values set there.
        registry.setParamValue (nullptr, snapshot, (float) row);
        ASSERT_TRUE (qvtest::deliverPostedMessages());   // the row's recall, before its values change

        // The remainder runs from 0 to 6, so dividing by 6.0 spreads the values from minimum to
        // maximum: row 2 with id 3 gives 5/6 of the range. The next row moves every parameter one
        // step on. makeParamValueSafe then turns the result into a value the parameter accepts.
        for (int id = 0; id < numParams; ++id)
            if (id != snapshot)
                registry.setParamValue (nullptr, id, *HRNqHostState::makeParamValueSafe (id, paramMinimum[id] + ((row + id) % 7) / 6.0 * (paramMaximum[id] - paramMinimum[id])));
    }

    // The loop leaves the last row selected. This selects the requested one, and its recall has to
    // be delivered before anyone saves the state.
    registry.setParamValue (nullptr, snapshot, (float) selectedRow);
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    registry.setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) 987654321);
    registry.setNonAutomatableParamValue (nullptr, scaleFactor, 1.25);
    registry.setNonAutomatableParamValue (nullptr, snapshotVisible, true);
    registry.setNonAutomatableParamValue (nullptr, snapshotLoCut, false);
    registry.setNonAutomatableParamValue (nullptr, analyserResolution, 9);
    registry.setNonAutomatableParamValue (nullptr, analyserZoom, -48.0);
    registry.setNonAutomatableParamValue (nullptr, analyserOnOff, true);
    registry.setNonAutomatableParamValue (nullptr, analyserChannel, 1);
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    registry.setNonAutomatableParamValue (nullptr, hintsVisible, false);
    registry.setNonAutomatableParamValue (nullptr, auditingOption, true);
    registry.setNonAutomatableParamValue (nullptr, selectedPreset, "/home/u/presets/Gentle Air.qvrp");
}

/** The state of such a session, saved while the given snapshot row was selected. */
juce::MemoryBlock savedSession (int selectedRow)
{
    // The source processor ends with this function; only the bytes outlive it.
    HRNqPluginInstance source;
    makeSessionWorthSaving (source.getParamsManager(), selectedRow);
    return stateOf (source);
}

TEST (ProcessorState, ASavedSessionReopensWithEverySnapshotAndSetting)
{
    HRNqPluginInstance saved;
    makeSessionWorthSaving (saved.getParamsManager(), 5);
    const auto block = stateOf (saved);

    HRNqPluginInstance reopened;
    load (reopened, block);
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    const auto& a = saved.getParamsManager();
    const auto& b = reopened.getParamsManager();
    auto& storeA = saved.getParamsManager().getPresetManager();
    auto& storeB = reopened.getParamsManager().getPresetManager();

    // Compares every stored row, not just the selected one, because the live values further down
    // show only row 5.
    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            ASSERT_EQ (storeB.snapshots[row][id], storeA.snapshots[row][id]) << row << "/" << paramName[id];

    EXPECT_EQ (storeB.currentSnapshot, 5);

    for (int id = 0; id < numParams; ++id)
    {
        EXPECT_EQ (b.getParamValue (id), a.getParamValue (id)) << paramName[id];
        // The host reads its own normalised 0 to 1 value, which has to follow the registry's value
        // checked above.
        EXPECT_EQ (reopened.getParameters()[id]->getValue(), saved.getParameters()[id]->getValue()) << paramName[id];
    }

    // Settings that loading does not read are left out, as they belong to the running session and
    // may differ.
    for (int id = 0; id < numNonAutomatableParams; ++id)
        if (HRNqHostState::isSettingRead (id))
            EXPECT_EQ (b.getNonAutomatableParamValue (id), a.getNonAutomatableParamValue (id)) << naParamName[id];

    // Byte equality also shows that saving a loaded state adds, drops or reorders nothing.
    EXPECT_EQ (stateOf (reopened), block);
}

TEST (ProcessorState, LoadingIsOneStepOfGesturesTheUndoCanTakeBack)
{
    const auto block = savedSession (2);

    HRNqPluginInstance target;
    auto& registry = target.getParamsManager();
    qvtest::FakeClock clock;
    // The undo manager takes its time from this clock, so the steps of 1000 before the load and
    // before the undo do not depend on how fast the test runs.
    registry.getUndoManager().setClock (clock.counter());

    qvtest::RecordingParamListener heard;

    // Registering silently records no event, so events[0] below comes from the load itself.
    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&heard, id, juce::QvParamsManager::registerSilently);

    clock.advance (1000);
    load (target, block);

    // The snapshot is selected first, then every value inside its own gesture.
    ASSERT_FALSE (heard.events.empty());
    EXPECT_EQ (heard.events[0].kind, qvtest::RecordingParamListener::Event::gesture);
    EXPECT_EQ (heard.events[0].id, (int) snapshot);

    for (int id = 0; id < numParams; ++id)
        EXPECT_EQ (heard.countGestures (id, true), 1) << paramName[id];

    // The state holds "CAN UNDO" false; the load's own step wins.
    EXPECT_TRUE ((bool) registry.getNonAutomatableParamValue (canUndo));
    // Checked before and after delivery, because a posted message could still overwrite the
    // setting.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_TRUE ((bool) registry.getNonAutomatableParamValue (canUndo));
    EXPECT_EQ (registry.getUndoManager().getNumEntries(), 2);

    clock.advance (1000);
    // One undo takes back the whole load: the selection returns from row 2 to row 0 and every
    // parameter to its default.
    registry.getUndoManager().undo();
    EXPECT_EQ (registry.getPresetManager().currentSnapshot, 0);

    for (int id = 0; id < numParams; ++id)
    {
        EXPECT_EQ (registry.getParamValue (id), snapshotRowDefaults[id]) << paramName[id];
        registry.removeParamListener (&heard, id);
    }
}

TEST (ProcessorState, SessionStateInTheDataNeverOverridesTheLiveOne)
{
    HRNqPluginInstance p;
    auto& registry = p.getParamsManager();

    // Starts from a valid state and alters single fields. Editing the content directly allows
    // values that have not passed through the registry's setters.
    HRNqHostState::Content content = registry.getSavedState();
    content.settings[isConnected] = true;
    content.settings[canUndo] = true;
    content.settings[canRedo] = true;
    content.settings[canPaste] = true;
    content.settings[accessibilityCommand] = 5;
    content.settings[mouseOverFilter] = 3;     // no band has this code
    content.snapshots[0][makeup] = 200.0f;
    content.snapshots[0][hpfFrequency] = 0.0f;
    content.snapshots[0][gain] = std::numeric_limits<float>::quiet_NaN();

    const auto block = HRNqHostState::toBytes (content);
    load (p, block);
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    // p has not changed any of these settings itself, so their live values are still the defaults.
    for (int id : { isConnected, canUndo, canRedo, canPaste, accessibilityCommand, mouseOverFilter })
        EXPECT_EQ (registry.getNonAutomatableParamValue (id), getNonAutomatableDefault (id)) << naParamName[id];

    // Values outside the range end at the nearest limit: 200 becomes 10 and 0 becomes 20.
    // Not-a-number has no nearest limit, and gain reads 0.
    EXPECT_FLOAT_EQ (registry.getParamValue (makeup), 10.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (hpfFrequency), 20.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 0.0f);
}

TEST (ProcessorState, PresetsKeepTheClaimedUnitHostStatesBringTheirOwn)
{
    HRNqPluginInstance source;
    source.getParamsManager().setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) 1111);
    const auto block = stateOf (source);

    HRNqPluginInstance p;
    auto& registry = p.getParamsManager();
    registry.setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) 2222);

    // The last argument marks the data as a preset, which keeps 2222. The same bytes loaded as a
    // host state then bring 1111. The preset has to come first, while 2222 is still there to be
    // kept.
    registry.setStateInformation (block.getData(), (int) block.getSize(), true);
    EXPECT_EQ ((juce::int64) registry.getNonAutomatableParamValue (connectedDevSn), 2222);

    load (p, block);
    EXPECT_EQ ((juce::int64) registry.getNonAutomatableParamValue (connectedDevSn), 1111);
}

TEST (ProcessorState, DataThatIsNoStateChangesNothing)
{
    const auto good = savedSession (3);

    // The fixed seed gives the same bytes on every run, so a failing case such as "random 12" can
    // be repeated.
    std::mt19937 random (7);
    auto randomBytes = [&random] (size_t n)
    {
        juce::MemoryBlock b (n);

        for (size_t i = 0; i < n; ++i)
            b[i] = (char) random();

        return b;
    };

    // Produces well-formed tree data, so these cases have to be turned away by their content and
    // not by a parsing failure.
    auto treeBytes = [] (const juce::ValueTree& t)
    {
        juce::MemoryOutputStream out;
        t.writeToStream (out);
        return out.getMemoryBlock();
    };

    struct Case { juce::String what; juce::MemoryBlock bytes; };
    std::vector<Case> cases {
        { "empty", {} },
        { "one byte", juce::MemoryBlock ("H", 1) },
        { "wrong root", treeBytes (juce::ValueTree ("HRNq_QV_2_0_0_BUILD")) },
        { "factory collection", treeBytes (HRNqPresetFiles::getFactoryPresets()) },
        { "text", juce::MemoryBlock ("<?xml version=\"1.0\"?><HRNq_QV_1_0_6_BUILD/>", 42) },
        { "random 64 KB", randomBytes (65536) },
    };

    // The cuts range from a bare beginning to a state that lacks only its last byte.
    for (size_t cut : { (size_t) 10, good.getSize() / 3, good.getSize() / 2, good.getSize() - 1 })
        cases.push_back ({ "truncated to " + juce::String ((int) cut), juce::MemoryBlock (good.getData(), cut) });

    for (int i = 0; i < 100; ++i)
        cases.push_back ({ "random " + juce::String (i), randomBytes (1 + random() % 2000) });

    HRNqPluginInstance p;
    auto& registry = p.getParamsManager();
    // A value other than the default makes a fallback to defaults visible as a change.
    registry.setParamValue (nullptr, gain, 3.0f);
    const auto before = stateOf (p);

    // The recorders also catch a setting that is changed and then put back, which comparing the
    // bytes before and after would miss.
    qvtest::RecordingParamListener heard;
    qvtest::RecordingNonAutomatableListener heardSettings;

    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&heard, id, juce::QvParamsManager::registerSilently);

    for (int id = 0; id < numNonAutomatableParams; ++id)
        registry.addNonAutomatableParamListener (&heardSettings, id, juce::QvParamsManager::registerSilently);

    for (const auto& c : cases)
    {
        p.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        // Messages are delivered for each case, so a change applied late is reported under the
        // case that caused it.
        ASSERT_TRUE (qvtest::deliverPostedMessages()) << c.what;
        ASSERT_EQ (stateOf (p), before) << c.what;
    }

    p.setStateInformation (nullptr, 100);
    // The data itself is good here, so only the negative size can be the reason to refuse it.
    p.setStateInformation (good.getData(), -5);

    EXPECT_TRUE (heard.events.empty());
    EXPECT_TRUE (heardSettings.events.empty());

    // Both recorders are destroyed before p, so they have to leave its registry first.
    for (int id = 0; id < numParams; ++id)
        registry.removeParamListener (&heard, id);

    for (int id = 0; id < numNonAutomatableParams; ++id)
        registry.removeNonAutomatableParamListener (&heardSettings, id);
}

//==============================================================================
TEST (ProcessorState, AStateLoadedOnAHostThreadIsReportedAtOnceAndAppliedOnTheMessageThread)
{
    HRNqPluginInstance source;
    makeSessionWorthSaving (source.getParamsManager(), 7);
    const auto block = stateOf (source);

    HRNqPluginInstance p;
    juce::MemoryBlock reported;

    // A host loading a project on a worker thread and saving it again straight
    // away, before the message thread has run.
    std::thread host ([&]
    {
        load (p, block);
        p.getStateInformation (reported);
    });
    // After join() the reported bytes can be read without a lock. This thread is the message
    // thread and has delivered nothing meanwhile, so the load is still waiting during the next
    // checks.
    host.join();

    EXPECT_EQ (reported, block);
    EXPECT_FLOAT_EQ (p.getParamsManager().getParamValue (snapshot), 0.0f);   // not applied yet
    EXPECT_EQ (p.getParamsManager().getNumCallsOffMessageThread(), 0);     // nor touched from there

    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (p.getParamsManager().getPresetManager().currentSnapshot, 7);

    for (int id = 0; id < numParams; ++id)
        EXPECT_EQ (p.getParamsManager().getParamValue (id), source.getParamsManager().getParamValue (id)) << paramName[id];

    EXPECT_EQ (stateOf (p), block);
}

TEST (ProcessorState, StatesFromSeveralThreadsApplyInTheOrderTheyCame)
{
    HRNqPluginInstance first, second;
    // Only the first state sets thd. The 0 expected for it later shows that the second state
    // replaces the first completely instead of being laid over it.
    first.getParamsManager().setParamValue (nullptr, gain, 2.0f);
    first.getParamsManager().setParamValue (nullptr, thd, 40.0f);
    second.getParamsManager().setParamValue (nullptr, gain, -5.0f);
    const auto a = stateOf (first), b = stateOf (second);

    HRNqPluginInstance p;
    // Joining at once makes certain that a arrives before b.
    std::thread ([&] { load (p, a); }).join();
    load (p, b);   // on the message thread: the earlier one goes first

    EXPECT_FLOAT_EQ (p.getParamsManager().getParamValue (gain), -5.0f);
    EXPECT_FLOAT_EQ (p.getParamsManager().getParamValue (thd), 0.0f);
    // The message posted for the first load may still be waiting. Delivering it must not bring the
    // older state back.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_FLOAT_EQ (p.getParamsManager().getParamValue (gain), -5.0f);
    EXPECT_EQ (stateOf (p), b);
}

TEST (ProcessorState, LoadsOnTwoThreadsAtOnceLeaveTheHostParametersOnTheLoadThePlugInEndsOn)
{
    HRNqPluginInstance p;

    // Two states that differ in every parameter of the snapshot each selects,
    // and, to compare with, two sessions that loaded them.
    auto stateSelecting = [&] (int selectedRow)
    {
        // Builds the state from a copy of the content, so p itself is not changed. Rows 2 and 6
        // are four steps apart in a cycle of seven and so never share a fraction: id 0 gets 2/6
        // and 6/6, id 1 gets 3/6 and 0.
        auto content = p.getParamsManager().getSavedState();

        for (int row = 0; row < numSnapshots; ++row)
            for (int id = 0; id < numParams; ++id)
                content.snapshots[row][id] = id == snapshot ? (float) selectedRow
                                                            : *HRNqHostState::makeParamValueSafe (id, paramMinimum[id] + ((row + id) % 7) / 6.0 * (paramMaximum[id] - paramMinimum[id]));

        return HRNqHostState::toBytes (content);
    };

    const juce::MemoryBlock states[] = { stateSelecting (2), stateSelecting (6) };
    HRNqPluginInstance first, second;
    load (first, states[0]);
    load (second, states[1]);
    auto& registry = p.getParamsManager();

    // What the host parameters read for the session a state holds, told by the snapshot it selects.
    auto hostReadsTheSessionOf = [&] (int selectedRow)
    {
        // The states here select only row 2 or row 6, so any row other than 2 means the second
        // session.
        const auto& session = selectedRow == 2 ? first : second;

        for (int id = 0; id < numParams; ++id)
            if (p.getParameters()[id]->getValue() != session.getParameters()[id]->getValue())
                return false;

        return true;
    };

    // Loads that give the host parameters their values out of order meet in a
    // few rounds in a thousand, hence the number of rounds.
    int roundsOnAnotherLoad = 0;

    for (int round = 0; round < 300; ++round)
    {
        // Both threads report in through started and then spin on go, so their loads begin as
        // close together as possible. Without the wait for both, the first could finish before the
        // second exists.
        std::atomic<int> started { 0 };
        std::atomic<bool> go { false };
        std::vector<std::thread> hosts;

        for (int which : { 0, 1 })
            hosts.emplace_back ([&, which]
            {
                ++started;

                while (! go.load())
                    std::this_thread::yield();

                // The two states change places every round: thread 0 loads the first in round 0
                // and the second in round 1. Neither state is tied to the thread that is started
                // first.
                load (p, states[(which + round) % 2]);
            });

        while (started.load() < 2)
            std::this_thread::yield();

        go = true;

        for (auto& host : hosts)
            host.join();

        // As both loads return, the host reads the one the plug-in will end on...
        const auto reported = registry.getSavedState();
        // Either load may come last, so the session to compare with is taken from what the
        // registry reports.
        const auto afterLoads = hostReadsTheSessionOf (reported.currentSnapshot);

        // ...and still does once the message thread has applied them.
        ASSERT_TRUE (qvtest::deliverPostedMessages());
        ASSERT_EQ (registry.getPresetManager().currentSnapshot, reported.currentSnapshot);
        const auto afterApplying = hostReadsTheSessionOf (reported.currentSnapshot);

        // Counts the rounds instead of stopping at the first, so a failure shows how often the
        // order went wrong.
        if (! afterLoads || ! afterApplying)
            ++roundsOnAnotherLoad;
    }

    EXPECT_EQ (roundsOnAnotherLoad, 0);
}

TEST (ProcessorState, WhileAnOlderLoadIsAppliedTheHostParametersKeepReadingTheNewerOne)
{
    // Two states that differ in every parameter of the snapshot each selects,
    // loaded one after the other on a host's thread before the message thread
    // runs, as a host opening two projects in a row does. The host reads its
    // parameters back as each call returns, and may do so while the message
    // thread applies the older state.
    HRNqPluginInstance p;

    auto stateSelecting = [&] (int selectedRow)
    {
        auto content = p.getParamsManager().getSavedState();

        for (int row = 0; row < numSnapshots; ++row)
            for (int id = 0; id < numParams; ++id)
                content.snapshots[row][id] = id == snapshot ? (float) selectedRow
                                                            : *HRNqHostState::makeParamValueSafe (id, paramMinimum[id] + ((row + id) % 7) / 6.0 * (paramMaximum[id] - paramMinimum[id]));

        return HRNqHostState::toBytes (content);
    };

    const auto older = stateSelecting (2), newer = stateSelecting (6);
    HRNqPluginInstance session;
    // Holds what the host should read from the moment the second load has returned.
    load (session, newer);

    // Reads every host parameter whenever the registry changes one, after the
    // parameter itself has heard of it.
    struct HostReader : juce::QvParamsManager::AutomatableParamListener
    {
        HostReader (HRNqPluginInstance& p, HRNqPluginInstance& s) : plugin (p), session (s) {}

        // Ignores which parameter changed and compares all of them, so a single value taken from
        // the older load is noticed at any step of applying it. Each name is noted once, however
        // often it differs.
        void paramValueChanged (int, float) override
        {
            ++reads;

            for (int id = 0; id < numParams; ++id)
                if (plugin.getParameters()[id]->getValue() != session.getParameters()[id]->getValue())
                    wrong.addIfNotAlreadyThere (paramName[id]);
        }

        HRNqPluginInstance& plugin;
        HRNqPluginInstance& session;
        int reads = 0;
        juce::StringArray wrong;
    } host (p, session);

    auto& registry = p.getParamsManager();

    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&host, id, juce::QvParamsManager::registerSilently);

    // One thread makes both loads in turn and is joined, so their order is certain and both are
    // waiting when the messages are delivered.
    std::thread ([&] { load (p, older); load (p, newer); }).join();
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    // The lower limit asks for numParams - 1 callbacks per load. Without it, the list of wrong
    // names could be empty just because nothing was read while the older state was applied.
    EXPECT_GE (host.reads, 2 * (numParams - 1));   // both states were applied while it read
    EXPECT_TRUE (host.wrong.isEmpty()) << "read the older load: " << host.wrong.joinIntoString (", ");
    EXPECT_EQ (registry.getPresetManager().currentSnapshot, 6);

    for (int id = 0; id < numParams; ++id)
        EXPECT_EQ (registry.getParamValue (id), session.getParamsManager().getParamValue (id)) << paramName[id];

    for (int id = 0; id < numParams; ++id)
        registry.removeParamListener (&host, id);
}

TEST (ProcessorState, HostStateCallsRaceNothingWhileAudioRunsAndTheUserWorks)
{
    // Run under scripts/sanitize.sh thread: ThreadSanitizer reports any race.
    const auto block = savedSession (4);

    HRNqPluginInstance p;
    p.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            // Cleared for every block, so the output of one is not the input of the next.
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    });

    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            load (p, block);
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            // A state saved at any moment has to be complete enough for the loader to accept it.
            ASSERT_TRUE (HRNqHostState::readChanges (juce::ValueTree::readFromData (saved.getData(), saved.getSize())).has_value());
        }
    });

    auto& registry = p.getParamsManager();

    for (int i = 0; i < 200; ++i)
    {
        // Runs from -8 to 7 and starts again, so two calls in a row never ask for the same value.
        registry.setParamValue (nullptr, gain, (float) (i % 16 - 8));
        registry.setNonAutomatableParamValue (nullptr, selectedPreset, "preset " + juce::String (i));
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        EXPECT_TRUE (qvtest::deliverPostedMessages (1));   // what the host thread loaded so far applies in between
    }

    // The order matters: the host's last load is delivered while audio still runs, and only then
    // is the audio thread told to stop.
    host.join();
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    running = false;
    audio.join();

    // The host thread made 200 loads and saves, yet none may have called the registry directly.
    EXPECT_EQ (registry.getNumCallsOffMessageThread(), 0);

    // Once everything has been applied, the state reports what the registry holds.
    const auto content = registry.getSavedState();

    // User changes and loads mix differently on each run, so no fixed values can be expected. What
    // must hold is that the selected row in the saved content equals the live values.
    for (int id = 0; id < numParams; ++id)
        EXPECT_EQ (content.snapshots[content.currentSnapshot][id], registry.getParamValue (id)) << paramName[id];
}
} // namespace
