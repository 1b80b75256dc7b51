/*
 * Runs whole plug-in instances against simulated HID units on a shared bus, and checks which unit
 * an instance claims, how values travel between registry and unit, and what happens when either
 * side goes away. The usual path is to plug in a unit, create an instance with a saved serial
 * number, wait until the units are probed, call timerCallback() to claim, and pump messages until
 * isConnected is set. Units are served on a HID thread while the registry changes on the message
 * thread, so most results are polled for with a timeout.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "SimulatedHidBus.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidFrame.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
/** Plug-in instances and simulated units on one bus. The instances' claiming
    timers are stopped, so each claim happens when the test calls for it. */
struct UnitClaimingTest : testing::Test
{
    // Belongs to the fixture, so it outlives the instances and unit pointers that the tests hold
    // as locals.
    SimulatedHidBus bus;

    // The interval is in milliseconds and makes the unit send frames unasked. A test that needs a
    // silent unit calls bus.plug() directly.
    std::shared_ptr<SimulatedHidUnit> plug (juce::uint32 serial, double reportInterval = 5.0)
    {
        auto unit = bus.plug (serial);
        unit->setReportInterval (reportInterval);
        return unit;
    }

    // A saved serial of 0 means that no unit is saved. The timer is stopped before any message is
    // pumped, so it cannot fire first.
    static std::unique_ptr<HRNqPluginInstance> makeInstance (juce::int64 savedSerial, bool wanted = true)
    {
        auto p = std::make_unique<HRNqPluginInstance>();
        p->stopTimer();
        auto& registry = p->getParamsManager();
        registry.setNonAutomatableParamValue (nullptr, connectedDevSn, savedSerial);
        registry.setNonAutomatableParamValue (nullptr, shouldBeConnected, wanted);
        return p;
    }

    static juce::var value (HRNqPluginInstance& p, int id) { return p.getParamsManager().getNonAutomatableParamValue (id); }
    static bool connected (HRNqPluginInstance& p)         { return (bool) value (p, isConnected); }

    /** The serial number of the unit the instance's bridge claims, 0 for none. */
    static juce::int64 claimedSerial (HRNqPluginInstance& p)
    {
        const auto list = p.getHidManager()->getConnectionList();

        // The null test matters for an instance without a bridge: its null pointer would otherwise
        // equal the claimedBy of a free unit, and that unit would be reported as claimed.
        for (auto* c : *list)
            if (c->claimedBy != nullptr && c->claimedBy == p.getHidBridge())
                return c->serialNumber;

        return 0;
    }

    /** Waits until every listed unit has been probed and is back from it. */
    static bool waitUntilProbed (HRNqPluginInstance& p, size_t numUnits)
    {
        return qvtest::pumpUntil ([&]
        {
            const auto list = p.getHidManager()->getConnectionList();

            // The count must match exactly. An unplugged unit stays listed for a moment, so a
            // larger list can still hold an entry from an earlier case.
            if ((size_t) list->size() != numUnits)
                return false;

            // A negative serial number marks an entry whose number has not been read yet; a busy
            // one is still in use by the probe.
            for (auto* c : *list)
                if (c->serialNumber < 0 || c->state == HRNqHidManager::ConnectionStatus::busy)
                    return false;

            return true;
        });
    }

    /** Waits for the HID thread without letting the message thread run. */
    static bool waitOffTheMessageLoop (const std::function<bool()>& condition)
    {
        // Gives up after five seconds. Sleeping instead of pumping keeps updates meant for the
        // message thread pending, so a test can look at the state before they run.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

    // The claim is made inside timerCallback(), but the connection completes later through
    // messages. Call this only once the units are probed, since an unprobed unit is not claimed.
    // False means that the wait timed out.
    static bool claimAndConnect (HRNqPluginInstance& p)
    {
        p.timerCallback();
        return qvtest::pumpUntil ([&] { return connected (p); });
    }
};

//==============================================================================
TEST_F (UnitClaimingTest, WhichUnitAnInstanceClaims)
{
    constexpr juce::uint32 A = 0xA1, B = 0xB2;

    // The table below fills these fields by position, so their order must match its columns.
    struct Case
    {
        const char* name;
        std::vector<juce::uint32> units;
        juce::int64 saved;
        std::vector<juce::uint32> heldByAnotherInstance;
        bool wanted;
        juce::int64 claimed;          // 0: none
        // Seen from outside as a command left pending on the instance.
        bool deviceSelectorRequested;
        // A claim made without a saved serial stores the number of the unit it took. A saved unit
        // that is absent or held elsewhere stays saved.
        juce::int64 savedAfterwards;
    };

    // A saved serial is binding: if that unit cannot be had, no other is taken, even a free one.
    // Without a saved serial, the claim needs exactly one free unit. With A and B plugged in and A
    // held elsewhere, B is the only free one and is claimed; with both free, the device selector
    // is requested instead.
    const Case cases[] = {
        { "the saved unit among two",                { A, B }, A, {},  true,  A, false, A },
        { "the saved unit is absent",                { B },    A, {},  true,  0, false, A },
        { "no saved unit, one free unit",            { A },    0, {},  true,  A, false, A },
        { "no saved unit, two free units",           { A, B }, 0, {},  true,  0, true,  0 },
        { "the only unit is held by another",        { A },    0, { A }, true, 0, false, 0 },
        { "one unit held by another, one free",      { A, B }, 0, { A }, true, B, false, B },
        { "the saved unit is held by another",       { A, B }, A, { A }, true, 0, false, A },
        { "no unit at all",                          {},       0, {},  true,  0, false, 0 },
        { "no connection wanted",                    { A },    0, {},  false, 0, false, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::shared_ptr<SimulatedHidUnit>> units;

        for (auto serial : c.units)
            units.push_back (plug (serial));

        std::vector<std::unique_ptr<HRNqPluginInstance>> others;

        // The other instances claim first, each with the serial number saved, so they take exactly
        // the units the case names.
        for (auto serial : c.heldByAnotherInstance)
        {
            others.push_back (makeInstance (serial));
            ASSERT_TRUE (waitUntilProbed (*others.back(), c.units.size()));
            ASSERT_TRUE (claimAndConnect (*others.back()));
        }

        auto p = makeInstance (c.saved, c.wanted);
        ASSERT_TRUE (waitUntilProbed (*p, c.units.size()));

        p->timerCallback();
        // The result is ignored because cases without a claim are meant to time out. They wait
        // only 100 ms, long enough for an unwanted connection to show up; an expected one gets two
        // seconds.
        qvtest::pumpUntil ([&] { return connected (*p); }, c.claimed != 0 ? 2000 : 100);

        EXPECT_EQ (claimedSerial (*p), c.claimed);
        EXPECT_EQ (connected (*p), c.claimed != 0);
        EXPECT_EQ (p->hasPendingCommand(), c.deviceSelectorRequested);
        EXPECT_EQ ((juce::int64) value (*p, connectedDevSn), c.savedAfterwards);
        // makeInstance() stopped the timer, so finding it running means that the failed claim
        // started it again to retry.
        if (c.wanted)
            EXPECT_EQ (p->isTimerRunning(), c.claimed == 0);   // a claim leaves the timer stopped

        // The instances go before their units, so each case ends with nothing claimed and the same
        // serial numbers can be plugged in again.
        p.reset();
        others.clear();

        for (auto& u : units)
            bus.unplug (*u);
    }
}

TEST_F (UnitClaimingTest, AUnitStillBeingProbedIsNotClaimedAsTheOnlyFreeOne)
{
    auto slow = bus.plug (0x51);   // sends its first frame only when asked
    auto p = makeInstance (0);
    // Waits only until the unit is listed. Its probe cannot finish yet, because no frame has
    // arrived.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return p->getHidManager()->getConnectionList()->size() == 1; }));

    // The claim is decided in the call; what it posted is delivered before looking.
    p->timerCallback();
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (claimedSerial (*p), 0);
    EXPECT_FALSE (p->hasPendingCommand());
    EXPECT_EQ ((juce::int64) value (*p, connectedDevSn), 0);

    // Frames now flow, the probe completes, and the same unit counts as the only free one.
    slow->setReportInterval (5.0);
    ASSERT_TRUE (waitUntilProbed (*p, 1));
    ASSERT_TRUE (claimAndConnect (*p));
    EXPECT_EQ ((juce::int64) value (*p, connectedDevSn), 0x51);
}

TEST_F (UnitClaimingTest, TwoInstancesMirrorTwoUnitsBothWays)
{
    auto a = plug (0xAAAA0001);
    auto b = plug (0xBBBB0002);
    // Levels are in tenths, so -120 arrives as -12.0. Only the first unit gets a level and only
    // the second the edition flag, so a mix-up between the instances would show.
    a->setLevel (0, -120);
    b->setFlags (HRNqHidFrame::limitedEditionBit, true);

    auto first = makeInstance (0xAAAA0001);
    auto second = makeInstance (0xBBBB0002);
    ASSERT_TRUE (waitUntilProbed (*first, 2));
    ASSERT_TRUE (claimAndConnect (*first));
    ASSERT_TRUE (claimAndConnect (*second));

    auto& r1 = first->getParamsManager();
    auto& r2 = second->getParamsManager();

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (double) r1.getNonAutomatableParamValue (hardwareInLevelL) == (double) -12.0f; }));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (bool) r2.getNonAutomatableParamValue (limitedEdition); }));
    // The expected value is widened from float on purpose: 1.2f as a double is about 1.20000005,
    // which does not equal the double 1.2.
    EXPECT_DOUBLE_EQ ((double) r1.getNonAutomatableParamValue (firmwareVersion), (double) 1.2f);
    EXPECT_FALSE ((bool) r1.getNonAutomatableParamValue (limitedEdition));

    // Every front-panel value, from the first instance to its unit and back from the second unit.
    struct { int id; float toUnit; juce::uint8 expectedByte; juce::uint8 fromUnit; float expectedValue; } values[] = {
        { engage,       0.0f,  0x00, 0x02, 1.0f },
        { loBoost,      3.2f,  32,   56,   5.6f },
        { loCut,        1.4f,  14,   8,    0.8f },
        { loHz,         2.0f,  2,    3,    3.0f },
        { hiBoostCurve, 6.2f,  62,   20,   2.0f },
        { hiBoost,      8.6f,  86,   44,   4.4f },
        { hiBoostKHz,   7.0f,  7,    1,    1.0f },
        { hiCut,        7.7f,  21,   30,   9.4f },
        { hiCutKHz,     1.0f,  1,    2,    2.0f },
        { gain,         -3.0f, 50,   110,  3.0f },
    };

    // Most knobs travel as ten times their value: 3.2 becomes 32, and 56 comes back as 5.6. Gain
    // is offset by 80, so -3.0 becomes 50 and 110 means 3.0. The frequency selectors and the
    // engage switch are sent unscaled, and hiCut has a scale of its own, where 7.7 is 21 and 30 is
    // 9.4.
    for (auto& v : values)
    {
        SCOPED_TRACE (paramName[v.id]);
        const auto offset = HRNqHidFrame::offsetOf (v.id);
        // The engage switch shares its byte with other flags, so only its bit is compared and
        // replaced. Other values own their whole byte.
        const auto mask = v.id == engage ? HRNqHidFrame::engageBit : 0xFF;

        r1.setParamValue (nullptr, v.id, v.toUnit);
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return (a->getPanelByte (offset) & mask) == v.expectedByte; }));

        const auto panel = b->getPanelByte (offset);
        // Keeps the bits outside the mask as the panel has them; with a mask of 0xFF nothing is
        // kept and the byte is simply replaced.
        b->setPanelByte (offset, (juce::uint8) ((panel & ~mask) | v.fromUnit));
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return std::abs (r2.getParamValue (v.id) - v.expectedValue) < 1.0e-5f; }));
        // This works because the two values in each row differ by more than 0.1. A new row has to
        // keep that distance.
        EXPECT_GT (std::abs (r1.getParamValue (v.id) - v.expectedValue), 0.1f);   // the other instance is untouched
    }

    // Knob quantising goes both ways too.
    r1.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (a->getPanelByte (11) & HRNqHidFrame::quantizeKnobsBit) != 0; }));
    b->setFlags (HRNqHidFrame::quantizeKnobsBit, true);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (double) r2.getNonAutomatableParamValue (quantizeKnobs) == 1.0; }));

    // Everything the units changed reached the registries on the message thread.
    EXPECT_EQ (r1.getNumCallsOffMessageThread(), 0);
    EXPECT_EQ (r2.getNumCallsOffMessageThread(), 0);
}

TEST_F (UnitClaimingTest, UnplugAndReplugBringsTheUnitBackToThePluginsValues)
{
    auto unit = plug (0x77);
    auto p = makeInstance (0x77);
    ASSERT_TRUE (waitUntilProbed (*p, 1));
    ASSERT_TRUE (claimAndConnect (*p));
    // Level 2 is the left output meter, and -50 reads as -5.0. Seeing it arrive proves that frames
    // flow before the unit is pulled out.
    unit->setLevel (2, -50);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (double) value (*p, hardwareOutLevelL) == (double) -5.0f; }));

    bus.unplug (*unit);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! connected (*p); }));
    // Losing the unit puts the meter back to -100 rather than leaving the last reading, and starts
    // the claiming timer again.
    EXPECT_DOUBLE_EQ ((double) value (*p, hardwareOutLevelL), -100.0);
    EXPECT_TRUE (p->isTimerRunning());

    // Changed while the unit was away, and a front panel turned meanwhile.
    p->getParamsManager().setParamValue (nullptr, hiBoost, 5.0f);
    unit->setPanelByte (HRNqHidFrame::offsetOf (loCut), 90);

    // This is the same unit object, so it returns with the panel it was left with, loCut at 90
    // included.
    bus.plug (unit);
    ASSERT_TRUE (waitUntilProbed (*p, 1));
    ASSERT_TRUE (claimAndConnect (*p));
    // On reconnecting, the plug-in's values win: hiBoost 5.0 is sent as 50, and the 90 on the
    // panel is overwritten with 0 instead of entering the registry.
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return unit->getPanelByte (HRNqHidFrame::offsetOf (hiBoost)) == 50
                                                  && unit->getPanelByte (HRNqHidFrame::offsetOf (loCut)) == 0; }));
    EXPECT_FLOAT_EQ (p->getParamsManager().getParamValue (loCut), 0.0f);
}

TEST_F (UnitClaimingTest, AUnitPulledOutJustAfterItWasListedCannotBeClaimedAndIsFoundWhenItReturns)
{
    auto unit = plug (0x7A);
    auto p = makeInstance (0);
    ASSERT_TRUE (waitUntilProbed (*p, 1));

    // The device layer has seen the unit go; the list drops it only 100 ms later, on
    // the message thread, which does not run meanwhile.
    const auto removals = bus.getNumRemovalsSeen();
    bus.unplug (*unit);
    ASSERT_TRUE (waitOffTheMessageLoop ([&] { return bus.getNumRemovalsSeen() > removals; }));

    // The stale entry still looks like the only free unit, but the claim must fail and leave the
    // timer running.
    p->timerCallback();
    EXPECT_EQ (claimedSerial (*p), 0);
    EXPECT_TRUE (p->isTimerRunning());

    // The instance's own claiming timer finds the unit when it returns.
    bus.plug (unit);
    // No manual timerCallback() here. The timeout has to cover listing, probing, a timer tick and
    // the connection.
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return connected (*p); }, 5000));
    EXPECT_EQ ((juce::int64) value (*p, connectedDevSn), 0x7A);
}

TEST_F (UnitClaimingTest, ResetSendsEveryDefaultInOneFrameAndRevertRestoresTheUnit)
{
    auto unit = plug (0x99);
    // These are the values the revert at the end must bring back: 40 is a loBoost of 4.0, and 100
    // is a gain of (100 - 80) / 10 = 2.0.
    unit->setPanelByte (HRNqHidFrame::offsetOf (loBoost), 40);
    unit->setPanelByte (HRNqHidFrame::offsetOf (gain), 100);

    auto p = makeInstance (0x99);
    auto& registry = p->getParamsManager();
    // The snapshot has to be selected and recalled before loCut and thd are set, or the recall
    // would replace them with the values of row 3.
    registry.setParamValue (nullptr, snapshot, 3.0f);
    ASSERT_TRUE (qvtest::deliverPostedMessages());   // the snapshot's recall runs first
    registry.setParamValue (nullptr, loCut, 5.0f);
    registry.setParamValue (nullptr, thd, 30.0f);
    ASSERT_TRUE (waitUntilProbed (*p, 1));
    ASSERT_TRUE (claimAndConnect (*p));
    // A loCut of 50 on the unit shows that the instance's values have arrived there, so the reset
    // starts from a known state.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit->getPanelByte (HRNqHidFrame::offsetOf (loCut)) == 50; }));

    qvtest::RecordingParamListener host;
    qvtest::RecordingNonAutomatableListener bulk;
    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&host, id, juce::QvParamsManager::registerSilently);
    registry.addNonAutomatableParamListener (&bulk, accessibilityCommand, juce::QvParamsManager::registerSilently);

    // Drops the frames sent while connecting, so that the first control frame found below is the
    // one the reset caused.
    unit->clearReceivedReports();
    p->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::resetPreset));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit->getPanelByte (HRNqHidFrame::offsetOf (loCut)) == 0; }));

    // The unit's next frames come back and reach the registry; they may not undo any of it.
    const auto sentAfterReset = unit->getNumReportsSent();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit->getNumReportsSent() >= sentAfterReset + 5; }));
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    for (int id = 0; id < numParams; ++id)
    {
        // The reset leaves the snapshot selection alone; it is checked after the loop to be still
        // 3.
        if (id == snapshot)
            continue;

        EXPECT_FLOAT_EQ (registry.getParamValue (id), snapshotRowDefaults[id]) << paramName[id];
        // Exactly one gesture pair is expected per parameter, also for those already at their
        // default. A second pair would mean that an echo from the unit was taken for a change.
        EXPECT_EQ (host.countGestures (id, true), 1) << paramName[id];
        EXPECT_EQ (host.countGestures (id, false), 1) << paramName[id];
    }

    EXPECT_FLOAT_EQ (registry.getParamValue (snapshot), 3.0f);
    // The two codes bracket the reset: one announces it, the other says that it is over.
    ASSERT_EQ (bulk.events.size(), 2u);
    EXPECT_EQ ((int) bulk.events[0].second, (int) bulkResetPreset);
    EXPECT_EQ ((int) bulk.events[1].second, (int) bulkIdle);

    std::vector<std::vector<juce::uint8>> controlFrames;
    for (auto& r : unit->getReceivedReports())
        if (r[0] == HRNqHidFrame::controlCommand)
            controlFrames.push_back (r);

    // The first frame carries the whole set; anything sent later changes none of it.
    ASSERT_GE (controlFrames.size(), 1u);
    EXPECT_EQ (controlFrames[0][HRNqHidFrame::offsetOf (loCut)], 0);
    // A gain of 0.0 is sent as 80, the middle of its offset scale.
    EXPECT_EQ (controlFrames[0][HRNqHidFrame::offsetOf (gain)], 80);

    // Compares decoded panel values rather than raw bytes, so later frames may differ in their
    // other fields.
    for (auto& frame : controlFrames)
        for (int id = engage; id <= gain; ++id)
            EXPECT_EQ (HRNqHidFrame::readUnitValue ((const char*) frame.data(), id),
                       HRNqHidFrame::readUnitValue ((const char*) controlFrames[0].data(), id)) << paramName[id];

    // The unit goes back to what it showed when it connected, and the registry
    // follows; a value the reset sent without changing it stays pending for up
    // to a second, and is caught up by a later frame (a real unit's meters move).
    p->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::revertHardwareSettings));
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return unit->getPanelByte (HRNqHidFrame::offsetOf (loBoost)) == 40; }));
    juce::int16 meter = 0;
    EXPECT_TRUE (qvtest::pumpUntil ([&]
    {
        // Each poll moves the meter one step, so the unit keeps sending frames that differ from
        // the last. Without that, the value still pending might not be caught up.
        unit->setLevel (0, --meter);
        return std::abs (registry.getParamValue (loBoost) - 4.0f) < 1.0e-5f && std::abs (registry.getParamValue (gain) - 2.0f) < 1.0e-5f;
    }, 5000));

    // Both listeners are locals declared after the instance and are destroyed before it, so they
    // must be unregistered first.
    for (int id = 0; id < numParams; ++id)
        registry.removeParamListener (&host, id);
    registry.removeNonAutomatableParamListener (&bulk, accessibilityCommand);
}

TEST_F (UnitClaimingTest, CommandsWithoutABridgeOnlyChangeTheRegistry)
{
    auto p = makeInstance (0);
    // Ensures that there is no bridge, so the commands below can act on the registry only.
    p->disconnectUnit();
    ASSERT_EQ (p->getHidBridge(), nullptr);

    p->getParamsManager().setParamValue (nullptr, hiBoost, 4.0f);
    // With no unit there is nothing to revert to, and an unknown command is ignored. Neither may
    // touch hiBoost.
    p->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::revertHardwareSettings));
    p->sendCommand (std::make_unique<juce::QvCommand> (juce::Identifier ("somethingElse")));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_FLOAT_EQ (p->getParamsManager().getParamValue (hiBoost), 4.0f);

    // The reset works without a unit and takes hiBoost from 4.0 to 0.0. The command must not stay
    // pending afterwards, since a pending one would read as a request for the device selector.
    p->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::resetPreset));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_FLOAT_EQ (p->getParamsManager().getParamValue (hiBoost), 0.0f);
    EXPECT_FALSE (p->hasPendingCommand());
}

TEST_F (UnitClaimingTest, AClaimThatReplacesAnOpeningOneReleasesItFirst)
{
    auto stuck = plug (0x10);
    auto good = plug (0x20);
    auto p = makeInstance (0x10);
    ASSERT_TRUE (waitUntilProbed (*p, 2));

    // The first claim never completes: the unit keeps failing to open.
    stuck->setFailsToOpen (true);
    // Read after the failure is switched on, so an attempt counted beyond this is one that failed.
    const auto attempts = stuck->getOpenAttempts();
    p->timerCallback();
    // Claimed and connected are separate states: the unit belongs to the bridge at once, although
    // it has not opened.
    ASSERT_EQ (claimedSerial (*p), 0x10);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return stuck->getOpenAttempts() > attempts; }));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    ASSERT_FALSE (connected (*p));

    // The device selector picks another unit and claims at once.
    p->getParamsManager().setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) 0x20);
    // Writing the serial number only records the choice; this call drops the old claim and makes
    // the new one.
    p->timerCallback();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return connected (*p); }));
    EXPECT_EQ (claimedSerial (*p), 0x20);
    EXPECT_FALSE (p->isTimerRunning());

    // The first unit is free again, and opening it later reaches no one.
    // The other unit's frames show the HID thread going round, where it would open it.
    stuck->setFailsToOpen (false);
    // Ten more frames from the connected unit give the HID thread time to reach the released one,
    // which can be opened again by now.
    const auto sent = good->getNumReportsSent();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return good->getNumReportsSent() >= sent + 10; }));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    const auto list = p->getHidManager()->getConnectionList();
    // Entry 0 is the unit plugged in first, the one whose claim was replaced.
    EXPECT_EQ (list->getUnchecked (0)->state, HRNqHidManager::ConnectionStatus::free);
    EXPECT_EQ (list->getUnchecked (0)->claimedBy, nullptr);
    EXPECT_FALSE (stuck->isOpen());
}

TEST_F (UnitClaimingTest, UnitsAndInstancesGoingAwayWhileReportsFlowAtOneKilohertz)
{
    // Six rounds run each of the three endings twice. Every round has its own serial number, so an
    // entry left from the round before cannot be taken for the new unit.
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        auto unit = plug (0x1000 + (juce::uint32) round, 1.0);
        auto p = makeInstance (0x1000 + round);
        ASSERT_TRUE (waitUntilProbed (*p, 1));
        ASSERT_TRUE (claimAndConnect (*p));
        // At one report per millisecond this is at least some 50 ms of streaming, so the unit or
        // instance goes away under load.
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit->getNumReportsSent() > 50; }));

        switch (round % 3)
        {
            case 0:   // pulled out, and the unit object is gone with it
                bus.unplug (*unit);
                unit.reset();
                EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! connected (*p); }));
                break;

            case 1:   // pulled out in the middle of a report
                unit->unplugDuringNextReport();
                EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! connected (*p); }));
                break;

            default:  // the last instance closes while its unit streams
                p.reset();
                // The shared manager goes with its last user, and the unit must be closed by then,
                // although it is still plugged in.
                EXPECT_EQ (HRNqHidManager::singletonHolder.instance, nullptr);
                EXPECT_FALSE (unit->isOpen());
                break;
        }

        // In the first two endings the instance outlives its unit and is closed here; in the third
        // it is already gone and this does nothing.
        p.reset();

        // The pointer is null after the first ending. After the third the unit is still on the bus
        // and has to be removed before the next round counts the listed units.
        if (unit != nullptr)
            bus.unplug (*unit);
    }
}
} // namespace
