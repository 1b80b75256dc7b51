/*
 * Exercises the registry that holds parameter values and tells listeners about them. Direct
 * setters call listeners before they return and leave out the one passed as the source, whereas
 * values written through a thread barrier arrive later, when the message loop runs. Tests of the
 * second kind therefore pump messages before they look at the result. Each test gets its own
 * processor from the fixture, and listeners living in a test body are removed before it ends.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"

using namespace ParamData;
using qvtest::RecordingParamListener;
using qvtest::RecordingNonAutomatableListener;

namespace
{
struct RegistryFixture : ::testing::Test
{
    HRNqPluginInstance processor;
    // Refers to an object owned by processor, so it has to be declared after it: members are
    // initialised in order of declaration.
    HRNqParamsManager& registry = processor.getParamsManager();
};

using Registry = RegistryFixture;

TEST_F (Registry, ListenersHearOthersButNeverThemselves)
{
    RecordingParamListener a, b;
    registry.addParamListener (&a, loBoost, juce::QvParamsManager::registerSilently);
    registry.addParamListener (&b, loBoost, juce::QvParamsManager::registerSilently);

    // Passing a as the source keeps it from hearing its own change; b is told. With nullptr as the
    // source nobody is left out, which is why a ends with one event and b with two.
    registry.setParamValue (&a, loBoost, 4.4f);
    registry.setParamValue (nullptr, loBoost, 4.4f);   // no equality test: heard again

    EXPECT_EQ (a.valuesOf (loBoost), std::vector<float> { 4.4f });
    EXPECT_EQ (b.valuesOf (loBoost), (std::vector<float> { 4.4f, 4.4f }));
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 4.4f);

    // The processor belongs to the fixture and outlives the locals of this test. A listener left
    // registered would leave the registry pointing at a destroyed object.
    registry.removeParamListener (&a, loBoost);
    registry.removeParamListener (&b, loBoost);
}

TEST_F (Registry, RegisteringTwiceKeepsOneEntryButDeliversTwice)
{
    RecordingParamListener a;
    registry.setParamValue (nullptr, gain, 3.0f);
    registry.addParamListener (&a, gain, juce::QvParamsManager::notifyOnRegistration);
    // The second call still delivers the current value, 3.0, although it adds no second entry.
    registry.addParamListener (&a, gain, juce::QvParamsManager::notifyOnRegistration);
    EXPECT_EQ (a.valuesOf (gain), (std::vector<float> { 3.0f, 3.0f }));

    a.events.clear();
    registry.setParamValue (nullptr, gain, 2.0f);
    EXPECT_EQ (a.valuesOf (gain).size(), 1u);

    // One removal has to undo both registrations. The change to 1.0 that follows must leave the
    // count at 1.
    registry.removeParamListener (&a, gain);
    registry.setParamValue (nullptr, gain, 1.0f);
    EXPECT_EQ (a.valuesOf (gain).size(), 1u);
}

TEST_F (Registry, NestedGesturesNotifyOnceAndUnmatchedEndsAreHarmless)
{
    RecordingParamListener a;
    registry.addParamListener (&a, hiCut, juce::QvParamsManager::registerSilently);

    // Gestures are counted for each id, and listeners hear only the outer pair. Here the count
    // goes 1, 2, 1: the first begin is announced, while the second begin and the first end are
    // silent.
    registry.beginParamGesture (nullptr, hiCut);
    registry.beginParamGesture (nullptr, hiCut);
    registry.endParamGesture (nullptr, hiCut);
    EXPECT_EQ (a.countGestures (hiCut, true), 1);
    EXPECT_EQ (a.countGestures (hiCut, false), 0);

    registry.endParamGesture (nullptr, hiCut);
    EXPECT_EQ (a.countGestures (hiCut, false), 1);

    // An end without a begin must not swallow the next gesture.
    registry.endParamGesture (nullptr, hiCut);
    registry.endParamGesture (nullptr, hiCut);
    // The count stops at zero. If it had gone down to -2, the next begin would only bring it to -1
    // and would not be announced.
    EXPECT_EQ (registry.getGestureCount (hiCut), 0);

    registry.beginParamGesture (nullptr, hiCut);
    EXPECT_EQ (a.countGestures (hiCut, true), 2);
    registry.endParamGesture (nullptr, hiCut);
    EXPECT_EQ (a.countGestures (hiCut, false), 2);

    registry.removeParamListener (&a, hiCut);
}

TEST_F (Registry, ListenerAddedDuringNotificationIsCalledInTheSamePass)
{
    RecordingParamListener late;

    // Changes the listener list from inside a callback, so the notification loop has to cope with
    // a list that grows while it is being walked.
    struct Adder : juce::QvParamsManager::AutomatableParamListener
    {
        HRNqParamsManager* registry = nullptr;
        RecordingParamListener* toAdd = nullptr;

        void paramValueChanged (int id, float) override
        {
            registry->addParamListener (toAdd, id, juce::QvParamsManager::registerSilently);
        }
    } adder;

    adder.registry = &registry;
    adder.toAdd = &late;
    registry.addParamListener (&adder, thd, juce::QvParamsManager::registerSilently);

    // One change is enough: adder is called first and registers late, and the same pass then
    // reaches the new entry. Since late registered silently, its single event can only come from
    // that pass.
    registry.setParamValue (nullptr, thd, 12.0f);
    EXPECT_EQ (late.valuesOf (thd), std::vector<float> { 12.0f });

    registry.removeParamListener (&adder, thd);
    registry.removeParamListener (&late, thd);
}

TEST_F (Registry, IdsOutsideTheTablesChangeNothing)
{
    RecordingNonAutomatableListener na;
    registry.addNonAutomatableParamListener (&na, limitedEdition, juce::QvParamsManager::registerSilently);

    // Covers one below the first id, one past the last and one far beyond. numParams itself is the
    // usual off-by-one case, because valid ids end at numParams - 1.
    for (auto id : { -1, numParams, 1000 })
    {
        registry.setParamValue (nullptr, id, 5.0f);
        registry.beginParamGesture (nullptr, id);
        registry.endParamGesture (nullptr, id);
    }

    for (auto id : { -1, numNonAutomatableParams })
        registry.setNonAutomatableParamValue (nullptr, id, 5);

    registry.addHostParameter (nullptr);

    EXPECT_EQ (registry.getNumParams(), numParams);
    // Reading past the last id is allowed and yields a value that converts to -1.
    EXPECT_EQ ((int) registry.getNonAutomatableParamValue (numNonAutomatableParams), -1);
    EXPECT_TRUE (na.events.empty());

    registry.removeNonAutomatableParamListener (&na, limitedEdition);
}

TEST_F (Registry, NonAutomatableValuesSkipTheirSourceAndNeverCompare)
{
    RecordingNonAutomatableListener a, b;
    registry.addNonAutomatableParamListener (&a, analyserSpeed, juce::QvParamsManager::notifyOnRegistration);
    registry.addNonAutomatableParamListener (&b, analyserSpeed, juce::QvParamsManager::registerSilently);

    registry.setNonAutomatableParamValue (&a, analyserSpeed, 0.5);
    // The same value again on purpose: b has to hear it twice, as setting never checks for a
    // change.
    registry.setNonAutomatableParamValue (&a, analyserSpeed, 0.5);

    ASSERT_EQ (a.events.size(), 1u);   // only the registration's delivery
    // Delivered when a registered, so it shows the default 0.75 and not the 0.5 that a set itself.
    EXPECT_DOUBLE_EQ ((double) a.events[0].second, 0.75);
    EXPECT_EQ (b.events.size(), 2u);

    registry.removeNonAutomatableParamListener (&a, analyserSpeed);
    registry.removeNonAutomatableParamListener (&b, analyserSpeed);
}

TEST_F (Registry, HandOffDeliversOnlyTheNewestValueFromAnotherThread)
{
    RecordingNonAutomatableListener a;
    registry.addNonAutomatableParamListener (&a, firmwareVersion, juce::QvParamsManager::registerSilently);

    std::thread writer ([this]
    {
        // The test thread is blocked in join while these are written, so no message can be
        // delivered in between. All three writes are waiting as one when the loop runs, and only
        // 3.0 survives.
        for (auto v : { 1.0, 2.0, 3.0 })
            registry.getThreadBarrier (firmwareVersion)->setValue (v);
    });
    writer.join();

    ASSERT_TRUE (qvtest::deliverPostedMessages());
    ASSERT_EQ (a.events.size(), 1u);
    EXPECT_DOUBLE_EQ ((double) a.events[0].second, 3.0);

    // The same value again is not delivered.
    registry.getThreadBarrier (firmwareVersion)->setValue (3.0);
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (a.events.size(), 1u);

    registry.removeNonAutomatableParamListener (&a, firmwareVersion);
}

TEST_F (Registry, HandOffSurvivesManyWritersAtOnce)
{
    std::vector<std::thread> writers;

    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([this, t]
        {
            // Each writer uses its own band of numbers, 0 to 1999, 10000 to 11999 and so on, so no
            // two writes carry the same value and none is dropped as a repeat.
            for (int i = 0; i < 2000; ++i)
                registry.getThreadBarrier (hardwareInLevelL)->setValue (juce::var ((double) (t * 10000 + i)));
        });

    for (auto& w : writers)
        w.join();

    // Written after the writers have been joined, so it is the newest value. It lies outside their
    // bands, and reading it back shows that no older write overtook it.
    registry.getThreadBarrier (hardwareInLevelL)->setValue (-7.5);
    EXPECT_TRUE (qvtest::pumpUntil ([this] { return (double) registry.getNonAutomatableParamValue (hardwareInLevelL) == -7.5; }));
}

TEST_F (Registry, DisconnectionDropsTheMetersOnTheNextTurn)
{
    for (auto meter : { hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL, hardwareOutLevelR })
        registry.setNonAutomatableParamValue (nullptr, meter, -3.5);

    // Connecting must leave the levels alone. Delivering its messages here also makes sure that
    // the later drop comes from the change to false.
    registry.setNonAutomatableParamValue (nullptr, isConnected, true);
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_DOUBLE_EQ ((double) registry.getNonAutomatableParamValue (hardwareOutLevelR), -3.5);

    registry.setNonAutomatableParamValue (nullptr, isConnected, false);
    // The levels are still the old ones right after the setter returns, because the reset waits
    // for the message loop. Code that reads a meter directly after a disconnection sees the last
    // level.
    EXPECT_DOUBLE_EQ ((double) registry.getNonAutomatableParamValue (hardwareInLevelL), -3.5);

    ASSERT_TRUE (qvtest::deliverPostedMessages());
    for (auto meter : { hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL, hardwareOutLevelR })
        EXPECT_DOUBLE_EQ ((double) registry.getNonAutomatableParamValue (meter), -100.0);
}
} // namespace
