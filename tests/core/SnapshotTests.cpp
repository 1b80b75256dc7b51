/*
 * Drives the parameter registry of a live plug-in instance and checks how the snapshot rows follow
 * it. A parameter change is written to the current row; a selection moves the current row at once
 * but posts the recall, so posted messages must be delivered before recalled values are read. One
 * log listens to values, gestures and bulk codes together, which makes their relative order
 * testable.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"

using namespace ParamData;

namespace
{
/** Logs values, gestures and bulk codes in the order they happen. */
struct BatchLog : juce::QvParamsManager::AutomatableParamListener,
                  juce::QvParamsManager::NonAutomatableParamListener
{
    // The tests look for exact texts such as "v9=4", "b9" and "e9", so a change of format here
    // breaks them.
    void paramValueChanged (int id, float v) override              { log.add ("v" + juce::String (id) + "=" + juce::String (v)); }
    void paramGestureChanged (int id, bool starting) override      { log.add ((starting ? "b" : "e") + juce::String (id)); }
    void nonAutomatableParamValueChanged (int, juce::var v) override { log.add ("code" + v.toString()); }

    juce::StringArray log;
};

struct Snapshots : ::testing::Test
{
    void SetUp() override
    {
        for (int id = 0; id < numParams; ++id)
            registry.addParamListener (&batch, id, juce::QvParamsManager::registerSilently);

        registry.addNonAutomatableParamListener (&batch, accessibilityCommand, juce::QvParamsManager::registerSilently);
    }

    void TearDown() override
    {
        // The log is the fixture's last member and is destroyed before the processor, so it has to
        // be unregistered here.
        for (int id = 0; id < numParams; ++id)
            registry.removeParamListener (&batch, id);

        registry.removeNonAutomatableParamListener (&batch, accessibilityCommand);
    }

    void select (int index)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        registry.setParamValue (nullptr, snapshot, (float) index);
        ASSERT_TRUE (qvtest::deliverPostedMessages());   // the recall runs on the next turn
    }

    // The two references below point into the processor, so it must stay declared before them.
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    HRNqPresetManager& store = registry.getPresetManager();
    BatchLog batch;
};

TEST_F (Snapshots, ChangesLandInTheCurrentRowOnly)
{
    select (3);
    registry.setParamValue (nullptr, loBoost, 4.4f);

    for (int row = 0; row < numSnapshots; ++row)
        EXPECT_FLOAT_EQ (store.snapshots[row][loBoost], row == 3 ? 4.4f : 0.0f) << row;
}

TEST_F (Snapshots, RecallSetsEveryIdInsideGesturesBetweenBulkCodes)
{
    // Row 5 receives 4.0 and 30.0. Row 0 was never written, so going back to it yields zeros.
    select (5);
    registry.setParamValue (nullptr, gain, 4.0f);
    registry.setParamValue (nullptr, thd, 30.0f);
    select (0);

    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 0.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (thd), 0.0f);

    batch.log.clear();
    select (5);

    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 4.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (thd), 30.0f);

    ASSERT_GE (batch.log.size(), 3);
    EXPECT_EQ (batch.log[0], "v12=5");            // the selection itself
    EXPECT_EQ (batch.log[1], "code7");
    EXPECT_EQ (batch.log[batch.log.size() - 1], "code0");
    // The three entries must be adjacent: with "b9" at n, "v9=4" is at n + 1 and "e9" at n + 2. A
    // missing entry gives -1 and fails as well.
    EXPECT_EQ (batch.log.indexOf ("b9") + 2, batch.log.indexOf ("e9"));
    EXPECT_EQ (batch.log.indexOf ("b9") + 1, batch.log.indexOf ("v9=4"));
    EXPECT_EQ (batch.log.indexOf ("b12"), -1);    // the selector is never recalled

    // Every automatable id but SNAPSHOT is recalled once.
    EXPECT_EQ (batch.log.size(), 1 + 2 + 3 * (numParams - 1));
}

TEST_F (Snapshots, ParametersWithoutTheirRecallFlagKeepTheLiveValue)
{
    select (5);
    registry.setParamValue (nullptr, gain, 4.0f);
    select (0);
    registry.setParamValue (nullptr, gain, -2.0f);

    // With the flag off, recalling row 5 neither applies its 4.0 nor overwrites it with the live
    // -2.0.
    registry.setNonAutomatableParamValue (nullptr, snapshotGain, false);
    select (5);

    EXPECT_FLOAT_EQ (registry.getParamValue (gain), -2.0f);
    EXPECT_FLOAT_EQ (store.snapshots[5][gain], 4.0f);   // until GAIN next changes

    registry.setParamValue (nullptr, gain, 1.0f);
    EXPECT_FLOAT_EQ (store.snapshots[5][gain], 1.0f);
}

TEST_F (Snapshots, SelectionIsClampedButStoredAsGiven)
{
    // No message is delivered before these checks: the current row changes inside the call, here
    // from 40 to the last row, 31.
    registry.setParamValue (nullptr, snapshot, 40.0f);
    EXPECT_EQ (store.currentSnapshot, 31);

    // Unlike other parameters, the selector's value goes to all rows, and unclamped.
    for (auto& row : store.snapshots)
        EXPECT_FLOAT_EQ (row[snapshot], 40.0f);

    registry.setParamValue (nullptr, snapshot, -3.0f);
    EXPECT_EQ (store.currentSnapshot, 0);

    registry.setParamValue (nullptr, snapshot, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (store.currentSnapshot, 0);
    EXPECT_TRUE (qvtest::deliverPostedMessages());
}

TEST_F (Snapshots, SeveralSelectionsInOneTurnRecallOnce)
{
    registry.setParamValue (nullptr, snapshot, 2.0f);
    registry.setParamValue (nullptr, snapshot, 7.0f);
    registry.setParamValue (nullptr, snapshot, 4.0f);

    // Drops the entries of the three selections, so the recall's opening code has to come first.
    batch.log.clear();
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    EXPECT_EQ (batch.log.indexOf ("code7"), 0);
    // Searches from index 1, where a second recall would show up.
    EXPECT_EQ (batch.log.indexOf ("code7", false, 1), -1);
    EXPECT_EQ (store.currentSnapshot, 4);
}

TEST_F (Snapshots, SelectingTheCurrentSnapshotRecallsItAgain)
{
    select (0);
    batch.log.clear();
    select (0);
    EXPECT_TRUE (batch.log.contains ("b0"));
    EXPECT_TRUE (batch.log.contains ("code0"));
}

TEST_F (Snapshots, HostAutomationOfTheSelectorRecalls)
{
    select (9);
    registry.setParamValue (nullptr, hiBoost, 6.2f);
    select (0);

    // Hosts use a 0 to 1 range, so index 9 of 0 to 31 is 9/31.
    processor.getParameters()[snapshot]->setValue (9.0f / 31.0f);
    EXPECT_TRUE (qvtest::pumpUntil ([this] { return juce::approximatelyEqual (registry.getParamValue (hiBoost), 6.2f); }));
    EXPECT_EQ (store.currentSnapshot, 9);
}
} // namespace
