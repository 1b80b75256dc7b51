/*
 * Drives undo, redo, copy and paste through the registry of a real plugin instance and checks the
 * live values, the stored snapshot rows and the flags that tell whether a command has anything to
 * do. Each test makes gestures at times set on a fake clock, since the time between gestures
 * decides whether they share an undo step. Commands act at once, but the recall after a snapshot
 * change is posted, so a test must deliver the posted messages before it relies on the recalled
 * values.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
struct CopyPasteUndo : ::testing::Test
{
    void SetUp() override
    {
        // The undo manager reads its time from the fake clock, so the grouping of gestures depends
        // on the tests' own advances and not on how fast they run.
        undo.setClock (clock.counter());
        // The expected code sequences start with the first command's code, so registering must not
        // add an event of its own.
        registry.addNonAutomatableParamListener (&codes, accessibilityCommand, juce::QvParamsManager::registerSilently);
    }

    void TearDown() override
    {
        // The listener is declared after the processor and is therefore destroyed first; without
        // this call the registry would be left with a pointer to a dead object.
        registry.removeNonAutomatableParamListener (&codes, accessibilityCommand);
    }

    /** A control turned by the user: one gesture, some time after the last one. */
    void turn (int id, float value, int millisecondsLater = 600)
    {
        // Time passes before the gesture starts, so the default of 600 ms is the gap to the
        // previous gesture, long enough to open a new step. A gap of 300 ms joins the previous
        // one.
        clock.advance (millisecondsLater);
        registry.beginParamGesture (nullptr, id);
        registry.setParamValue (nullptr, id, value);
        registry.endParamGesture (nullptr, id);
    }

    /** Runs a command the way the menu bar sends it. */
    void command (const juce::Identifier& name)
    {
        // Calls the registry directly instead of queueing, so the effect is there on return. The
        // temporary command lives until the end of this statement, and the registry must report it
        // as consumed.
        ASSERT_TRUE (registry.commandListenerCallback (std::make_unique<juce::QvCommand> (name).get()));
    }

    bool flag (int id) const { return (bool) registry.getNonAutomatableParamValue (id); }

    // Reads the stored row and not the live parameter, so the tests can tell whether a change was
    // written to the right snapshot. Rows count from 0: row 0 is snapshot 1.
    float cell (int row, int id) const { return store.snapshots[row][id]; }

    /** The bulk codes heard so far, in order. */
    std::string codeSequence() const
    {
        juce::StringArray result;

        for (auto& e : codes.events)
            result.add (e.second.toString());

        return result.joinIntoString (" ").toStdString();
    }

    qvtest::FakeClock clock;
    HRNqPluginInstance processor;
    // These references are bound while the fixture is constructed, so the processor has to be
    // declared above them, and the registry above the two managers taken from it.
    HRNqParamsManager& registry = processor.getParamsManager();
    HRNqUndoManager& undo = registry.getUndoManager();
    HRNqPresetManager& store = registry.getPresetManager();
    qvtest::RecordingNonAutomatableListener codes;
};

TEST_F (CopyPasteUndo, GesturesCloseTogetherMakeOneStep)
{
    turn (loBoost, 2.0f);
    turn (loCut, 3.2f, 300);      // joins the step before
    turn (gain, 1.0f, 600);       // a new step

    // Two steps plus the state at the start: the gestures for LO BOOST and LO CUT lie 300 ms apart
    // and count as one.
    EXPECT_EQ (undo.getNumEntries(), 3);
    EXPECT_TRUE (flag (canUndo));
    EXPECT_FALSE (flag (canRedo));

    command (Ids::qvHRNq::undo);
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 0.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loCut), 3.2f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 2.0f);

    command (Ids::qvHRNq::undo);
    EXPECT_FLOAT_EQ (registry.getParamValue (loCut), 0.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 0.0f);
    EXPECT_FALSE (flag (canUndo));
    EXPECT_TRUE (flag (canRedo));

    command (Ids::qvHRNq::undo);   // nothing left: changes nothing
    EXPECT_EQ (undo.getNumEntries(), 3);

    command (Ids::qvHRNq::redo);
    command (Ids::qvHRNq::redo);
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 1.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loCut), 3.2f);
    EXPECT_FALSE (flag (canRedo));

    // Undo and redo are batches: code 5 or 6 around them, gestures that make no step.
    EXPECT_EQ (codeSequence(), "5 0 5 0 6 0 6 0");
    EXPECT_EQ (undo.getNumEntries(), 3);
}

TEST_F (CopyPasteUndo, OnlyGesturesThatChangeSomethingMakeAStep)
{
    const auto click = [this] (int id)
    {
        clock.advance (600);
        registry.beginParamGesture (nullptr, id);
        registry.endParamGesture (nullptr, id);
    };

    // A plain click on a fresh instance leaves Undo with nothing to do.
    click (loBoost);
    EXPECT_FALSE (flag (canUndo));
    EXPECT_EQ (undo.getNumEntries(), 1);

    struct Row
    {
        const char* name;
        int id;
        std::function<void()> action;
        bool makesStep;
    };

    const Row rows[] = {
        { "a gesture without a value (a plain click)", loBoost, [&] { click (loBoost); }, false },
        { "a gesture that writes the value it has", hiCut, [&] { turn (hiCut, registry.getParamValue (hiCut)); }, false },
        { "two empty gestures far apart", thd, [&] { click (thd); clock.advance (5000); click (thd); }, false },
        { "an empty gesture, then a value without one (typed)", makeup, [&]
          {
              // The empty gesture must not use up the step: the value typed three seconds later
              // still has to become one that can be undone by itself.
              click (makeup);
              clock.advance (3000);
              registry.setParamValue (nullptr, makeup, registry.getParamValue (makeup) + 1.0f);
          }, true },
        { "a gesture that moves the value", loCut, [&] { turn (loCut, registry.getParamValue (loCut) + 1.0f); }, true },
    };

    // Gain at the start of a round, raised by 2 each time so that both turns below really change
    // the value. In the first round gain goes to 1, then 2, and undo returns it to 1; the second
    // round uses 3 and 4.
    auto g = 0.0f;

    for (auto& row : rows)
    {
        // A step to return to, undone once so that there is one to redo.
        turn (gain, g + 1.0f);
        turn (gain, g + 2.0f);
        command (Ids::qvHRNq::undo);
        ASSERT_TRUE (flag (canRedo)) << row.name;
        const auto entries = undo.getNumEntries();
        const auto before = registry.getParamValue (row.id);
        // Keeps the row's action far enough from the last gesture that it cannot merge into that
        // step.
        clock.advance (1000);

        row.action();

        EXPECT_TRUE (flag (canUndo)) << row.name;
        // The redo step is lost only if the action made a step of its own.
        EXPECT_EQ (flag (canRedo), ! row.makesStep) << row.name;

        if (row.makesStep)
        {
            // Undo takes back the row's own change and nothing before it.
            command (Ids::qvHRNq::undo);
            EXPECT_FLOAT_EQ (registry.getParamValue (row.id), before) << row.name;
            EXPECT_FLOAT_EQ (registry.getParamValue (gain), g + 1.0f) << row.name;
        }
        else
        {
            // Nothing was added, and redo still reaches the step that was undone.
            EXPECT_EQ (undo.getNumEntries(), entries) << row.name;
            command (Ids::qvHRNq::redo);
            EXPECT_FLOAT_EQ (registry.getParamValue (gain), g + 2.0f) << row.name;
        }

        g += 2.0f;
        clock.advance (1000);
    }
}

TEST_F (CopyPasteUndo, ChangesWithoutAGestureBelongToTheCurrentStep)
{
    turn (loBoost, 2.0f);
    registry.setParamValue (nullptr, hiBoost, 5.0f);   // e.g. automation: no gesture

    command (Ids::qvHRNq::undo);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 0.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (hiBoost), 0.0f);

    command (Ids::qvHRNq::redo);
    EXPECT_FLOAT_EQ (registry.getParamValue (hiBoost), 5.0f);
}

TEST_F (CopyPasteUndo, HistoryKeepsThirtyTwoStepsBack)
{
    for (int i = 1; i <= 40; ++i)
        turn (thd, (float) i);

    // The 32 steps that can be undone plus the state they lead back to; the older states of the 40
    // gestures have been dropped.
    EXPECT_EQ (undo.getNumEntries(), 33);

    for (int i = 0; i < 32; ++i)
        command (Ids::qvHRNq::undo);

    // 40 gestures less 32 undos leaves the value of the 8th gesture, not the initial one.
    EXPECT_FLOAT_EQ (registry.getParamValue (thd), 8.0f);
    EXPECT_FALSE (flag (canUndo));

    command (Ids::qvHRNq::undo);
    EXPECT_FLOAT_EQ (registry.getParamValue (thd), 8.0f);
}

TEST_F (CopyPasteUndo, ANewGestureAfterUndoDropsTheRedoSteps)
{
    turn (gain, 1.0f);
    turn (gain, 2.0f);
    turn (gain, 3.0f);
    command (Ids::qvHRNq::undo);
    command (Ids::qvHRNq::undo);
    EXPECT_TRUE (flag (canRedo));

    turn (makeup, -2.0f);
    EXPECT_FALSE (flag (canRedo));
    // Start, gain 1 and the new make-up step. The entries for gain 2 and gain 3 were cut off when
    // the new gesture came after two undos.
    EXPECT_EQ (undo.getNumEntries(), 3);

    command (Ids::qvHRNq::redo);
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 1.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (makeup), -2.0f);
}

TEST_F (CopyPasteUndo, UndoAcrossASnapshotChangeKeepsEveryValueInItsOwnRow)
{
    turn (loBoost, 5.0f);                 // in snapshot 1
    turn (snapshot, 1.0f);                // to snapshot 2, which recalls its own values
    // Lets the recall of snapshot 2 happen now. Otherwise the next turn would run while the values
    // of snapshot 1 are still live.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    turn (loCut, 3.2f);                   // in snapshot 2

    ASSERT_FLOAT_EQ (registry.getParamValue (loBoost), 0.0f);
    const auto entries = undo.getNumEntries();

    clock.advance (1000);                 // the user reaches for the undo button
    command (Ids::qvHRNq::undo);
    // The first undo takes back LO CUT within snapshot 2, the second the selection itself. LO
    // BOOST 5 must then land in row 0 only.
    command (Ids::qvHRNq::undo);         // back to snapshot 1 with LO BOOST 5
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    EXPECT_EQ (store.currentSnapshot, 0);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 5.0f);
    EXPECT_FLOAT_EQ (cell (0, loBoost), 5.0f);
    EXPECT_FLOAT_EQ (cell (1, loBoost), 0.0f);   // snapshot 2 never took snapshot 1's value
    EXPECT_FLOAT_EQ (cell (1, loCut), 0.0f);

    // The selection's recall did not become a step of its own.
    EXPECT_EQ (undo.getNumEntries(), entries);
    EXPECT_TRUE (flag (canRedo));

    clock.advance (1000);
    command (Ids::qvHRNq::redo);
    command (Ids::qvHRNq::redo);
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    EXPECT_EQ (store.currentSnapshot, 1);
    EXPECT_FLOAT_EQ (registry.getParamValue (loCut), 3.2f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 0.0f);
    EXPECT_FLOAT_EQ (cell (0, loBoost), 5.0f);
    EXPECT_FLOAT_EQ (cell (0, loCut), 0.0f);
    EXPECT_FALSE (flag (canRedo));
}

TEST_F (CopyPasteUndo, PasteBeforeAnyCopyDoesNothing)
{
    turn (gain, 2.0f);
    command (Ids::qvHRNq::paste);
    command (Ids::qvHRNq::pasteToAll);

    EXPECT_FALSE (flag (canPaste));
    EXPECT_TRUE (codes.events.empty());
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 2.0f);
}

TEST_F (CopyPasteUndo, PasteRestoresTheCopiedValuesButNotTheSnapshot)
{
    turn (gain, 2.0f);
    turn (thd, 40.0f);
    command (Ids::qvHRNq::copy);
    EXPECT_TRUE (flag (canPaste));

    // Still in snapshot 1, so row 0 takes -4 and must keep it when the paste goes into another
    // snapshot.
    turn (gain, -4.0f);
    turn (snapshot, 6.0f);
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    const auto entries = undo.getNumEntries();

    clock.advance (600);
    command (Ids::qvHRNq::paste);

    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 2.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (thd), 40.0f);
    // The copy was made with snapshot 1 selected, yet the selection stays where the user moved it.
    EXPECT_EQ (store.currentSnapshot, 6);
    EXPECT_FLOAT_EQ (cell (6, gain), 2.0f);
    EXPECT_FLOAT_EQ (cell (0, gain), -4.0f);
    EXPECT_EQ (undo.getNumEntries(), entries + 1);   // the whole paste is one step

    EXPECT_EQ (codeSequence(), "1 0 7 0 2 0");   // copy, the recall of snapshot 7, paste
}

TEST_F (CopyPasteUndo, PasteToAllFillsEverySnapshotAndUndoesOnlyTheLiveValues)
{
    turn (loBoost, 6.2f);
    turn (hpfFrequency, 80.0f);
    command (Ids::qvHRNq::copy);

    turn (snapshot, 3.0f);
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    turn (loBoost, 1.4f);

    clock.advance (600);
    command (Ids::qvHRNq::pasteToAll);

    for (int row = 0; row < numSnapshots; ++row)
    {
        EXPECT_FLOAT_EQ (cell (row, loBoost), 6.2f) << row;
        EXPECT_FLOAT_EQ (cell (row, hpfFrequency), 80.0f) << row;
        // Each row holds the selection at the time of the paste, 3, and not the 0 that was current
        // when the copy was made.
        EXPECT_FLOAT_EQ (cell (row, snapshot), 3.0f) << row;
    }

    command (Ids::qvHRNq::undo);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 1.4f);
    // The selected row follows the live value back to 1.4, while row 9 keeps the pasted 6.2: undo
    // does not restore the rows that are not selected.
    EXPECT_FLOAT_EQ (cell (3, loBoost), 1.4f);
    EXPECT_FLOAT_EQ (cell (9, loBoost), 6.2f);
}
} // namespace
