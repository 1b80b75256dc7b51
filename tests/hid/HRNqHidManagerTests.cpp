/*
 * Runs the connection manager of a real processor against a simulated HID bus, from plugging units
 * in to unplugging them. The manager first opens a new unit itself, learns the serial number from
 * its first report and closes it; the unit is then free, and a bridge can claim it by its index in
 * the list. Much of this advances only while messages are handled, so the tests pump the message
 * loop until a condition holds. Where something must not happen, they pump for a fixed grace time
 * and then look.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "SimulatedHidBus.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidBridge.h"

using namespace ParamData;

namespace
{
using Status = HRNqHidManager::ConnectionStatus;

// Counts without a lock, which relies on the calls coming on the message thread, the one that runs
// these tests.
struct CountingObserver : HRNqHidManager::ConnectionListListener
{
    void connectionListChanged() override { ++calls; }
    int calls = 0;
};

/** The unit manager of a processor whose own claiming is switched off, so the
    test alone decides who claims what. */
struct UnitManagerTest : testing::Test
{
    // Declared before the processor, so the simulated bus is in place when the processor is built
    // and outlives it when the fixture is destroyed.
    SimulatedHidBus bus;
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    HRNqHidManager& manager = *processor.getHidManager();

    UnitManagerTest()
    {
        registry.setNonAutomatableParamValue (nullptr, shouldBeConnected, false);
    }

    // Returns copies, with the manager's list held until they are made. A copy does not follow
    // later changes, so the waiting conditions call this again on each look.
    std::vector<Status> list() const
    {
        std::vector<Status> result;
        const auto connections = manager.getConnectionList();

        for (auto* s : *connections)
            result.push_back (*s);

        return result;
    }

    // The index found here is also what claimConnection() takes; -1 means that no listed unit has
    // this serial number.
    int indexOf (juce::int64 serial) const
    {
        const auto l = list();

        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].serialNumber == serial)
                return (int) i;

        return -1;
    }

    // A unit still waiting for its probe is in the free state too, but with serial number -1.
    // Finding the real number here therefore also shows that the probe is over. A unit not in the
    // list is not free.
    bool isFree (juce::int64 serial) const
    {
        for (auto& s : list())
            if (s.serialNumber == serial)
                return s.state == Status::free && s.claimedBy == nullptr;

        return false;
    }

    bool waitUntilFree (juce::int64 serial) const
    {
        return qvtest::pumpUntil ([&] { return isFree (serial); });
    }
};

//==============================================================================
TEST_F (UnitManagerTest, EachUnitIsProbedAloneForItsOwnSerialNumber)
{
    // A is slow to send its first frame; B arrives during A's probe and streams.
    auto a = bus.plug (0xA0A0A0A0);
    // With no report interval set, A stays silent and its probe stays open until sendReport()
    // below. That gives B a steady window in which to arrive.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 1 && list()[0].state == Status::open; }));
    // While probing, the manager itself is the claimant, so no bridge can take the unit.
    EXPECT_EQ (list()[0].claimedBy, static_cast<juce::HidDevice::Listener*> (&manager));

    auto b = bus.plug (0xB0B0B0B0);
    b->setReportInterval (1.0);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 2; }));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    qvtest::pumpMessages (60);   // grace for an open of B, which must not come
    EXPECT_EQ (b->getOpenCount(), 0);   // waits for A's probe to end
    EXPECT_EQ (list()[1].state, Status::free);
    EXPECT_EQ (list()[1].serialNumber, -1);

    a->sendReport();
    ASSERT_TRUE (waitUntilFree (0xA0A0A0A0));
    ASSERT_TRUE (waitUntilFree (0xB0B0B0B0));
    EXPECT_EQ (indexOf (0xA0A0A0A0), 0);
    EXPECT_EQ (indexOf (0xB0B0B0B0), 1);
    EXPECT_FALSE (a->isOpen());
    EXPECT_FALSE (b->isOpen());
    EXPECT_EQ (a->getNumReceivedReports(), 0u);   // the probe never answers
}

TEST_F (UnitManagerTest, UnitsPluggedTogetherAreAllProbed)
{
    std::vector<std::shared_ptr<SimulatedHidUnit>> units;

    // The highest serial number must be listed as 4294967295. Held in 32 signed bits it would be
    // -1, the mark of a number not yet known.
    for (juce::uint32 serial : { 11u, 22u, 33u, 0xFFFFFFFFu })
    {
        units.push_back (bus.plug (serial));
        units.back()->setReportInterval (5.0);
    }

    for (juce::int64 serial : { 11ll, 22ll, 33ll, 0xFFFFFFFFll })
        EXPECT_TRUE (waitUntilFree (serial)) << serial;
}

TEST_F (UnitManagerTest, AProbeEndedByAnUnplugLeavesTheSerialUnknownAndMovesOn)
{
    auto a = bus.plug (1);   // never sends
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 1 && list()[0].state == Status::open; }));
    auto b = bus.plug (2);
    b->setReportInterval (2.0);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 2; }));

    // A never sends a report, so only its removal can end the probe that B is waiting for.
    bus.unplug (*a);
    ASSERT_TRUE (waitUntilFree (2));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 1; }));
}

TEST_F (UnitManagerTest, AUnitThatCannotBeOpenedHoldsUpNoOtherAndIsListedWithTheReason)
{
    using juce::HidDevice;

    struct Case
    {
        const char* name;
        // Called with true to cause the fault and with false to put the same unit right again.
        std::function<void (SimulatedHidUnit&, bool)> spoil;
        int problem;
    };

    const Case cases[] = {
        { "no permission (no udev rule)", [] (SimulatedHidUnit& u, bool on) { u.setAccessDenied (on); }, HidDevice::accessDenied },
        { "the system cannot open it",    [] (SimulatedHidUnit& u, bool on) { u.setFailsToOpen (on); }, HidDevice::cannotOpen },
        { "8-byte reports",               [] (SimulatedHidUnit& u, bool on)
          {
              u.setProperty (HidPlatform::maxInputReportSizeKey, on ? 8 : 64);
              u.setProperty (HidPlatform::maxOutputReportSizeKey, on ? 8 : 64);
          }, HidDevice::reportsTooShort },
        { "no report sizes",              [] (SimulatedHidUnit& u, bool on)
          {
              u.setProperty (HidPlatform::maxInputReportSizeKey, on ? juce::var() : juce::var (64));
          }, HidDevice::unreadableReportSizes },
    };

    // Each round starts with an empty list, which the wait at its end ensures. That is why the bad
    // unit is at index 0 and the good one at index 1.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bad = bus.plug (0xBAD);
        bad->setReportInterval (2.0);
        c.spoil (*bad, true);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().size() == 1 && list()[0].problem == c.problem; }));

        // The next unit is probed all the same, and can be claimed.
        auto good = bus.plug (0x600D);
        good->setReportInterval (2.0);
        ASSERT_TRUE (waitUntilFree (0x600D));

        const auto waiting = list()[0];
        // Between tries the failing unit stays busy and claimed by the manager, so a bridge cannot
        // claim it.
        EXPECT_EQ (waiting.state, Status::busy);
        EXPECT_EQ (waiting.serialNumber, -1);
        EXPECT_EQ (waiting.claimedBy, static_cast<juce::HidDevice::Listener*> (&manager));
        EXPECT_EQ (list()[1].problem, HidDevice::noProblem);

        // Tried after growing pauses (at 0, 0.1, 0.3, 0.7, 1.5 s...), not on every walk
        // (about 50 times a second); a late look only allows more tries.
        qvtest::pumpUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - start >= 1000.0; }, 1500);
        const auto attempts = bad->getOpenAttempts();
        // After 1000 ms the limit is 3 + 2 = 5, while the growing pauses allow four tries by then
        // (0, 0.1, 0.3 and 0.7 s). A try on every walk would make about 50. The count is read
        // before the clock, so a delay between the two only loosens the limit.
        EXPECT_LE (attempts, 3 + (int) (juce::Time::getMillisecondCounterHiRes() - start) / 500);

        // Put right, it is probed at the end of the pause under way.
        c.spoil (*bad, false);
        // The pause under way may already be a long one, hence the generous 5 seconds.
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return isFree (0xBAD); }, 5000));
        EXPECT_EQ (list()[0].problem, HidDevice::noProblem);

        bus.unplug (*bad);
        bus.unplug (*good);
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().empty(); }));
    }
}

TEST_F (UnitManagerTest, ClaimsTakeOnlyFreeUnitsAndGivingBackMakesThemFreeAgain)
{
    auto unit = bus.plug (5);
    unit->setReportInterval (2.0);
    ASSERT_TRUE (waitUntilFree (5));

    CountingObserver observer;
    manager.addConnectionListListener (&observer);

    HRNqHidBridge first (processor, registry), second (processor, registry);
    ASSERT_TRUE (manager.claimConnection (0, &first));
    // A refused claim must leave the first claimant in place, as the check of claimedBy below
    // confirms.
    EXPECT_FALSE (manager.claimConnection (0, &second));   // taken already
    EXPECT_FALSE (manager.claimConnection (1, &second));   // no such connection
    EXPECT_FALSE (manager.claimConnection (0, nullptr));
    EXPECT_EQ (list()[0].claimedBy, &first);

    // A successful claim only reserves the unit; the opening and the exchange of frames up to
    // steady come later, while messages are pumped.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list()[0].state == Status::open; }));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return first.getState() == HRNqHidBridge::steady; }));
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return observer.calls > 0; }));

    manager.disconnect (&second);   // holds nothing: nothing happens
    EXPECT_EQ (list()[0].claimedBy, &first);

    manager.disconnect (&first);
    // The bridge is reset and the claim removed before disconnect() returns, as nothing is pumped
    // in between. Closing the unit may take longer, so the free state is waited for.
    EXPECT_EQ (first.getState(), HRNqHidBridge::waitingForFirstFrame);
    EXPECT_EQ (list()[0].claimedBy, nullptr);
    ASSERT_TRUE (waitUntilFree (5));
    EXPECT_FALSE (unit->isOpen());

    ASSERT_TRUE (manager.claimConnection (0, &second));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list()[0].state == Status::open; }));
    // The bridges and the observer are locals that go before the fixture's manager, so they leave
    // it first.
    manager.disconnect (&second);
    manager.removeConnectionListListener (&observer);
}

TEST_F (UnitManagerTest, AUnitGivenBackBeforeItOpenedIsNeverOpenedForNobody)
{
    auto unit = bus.plug (6);
    unit->setReportInterval (2.0);
    ASSERT_TRUE (waitUntilFree (6));

    // Set only after the probe has succeeded, so that it is the claim's own opening that fails and
    // stays pending.
    unit->setFailsToOpen (true);
    HRNqHidBridge bridge (processor, registry);
    // The probe has already added to this count, so the claim's first try shows only as an
    // increase over it.
    const auto attempts = unit->getOpenAttempts();
    ASSERT_TRUE (manager.claimConnection (0, &bridge));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit->getOpenAttempts() > attempts; }));
    EXPECT_EQ (list()[0].state, Status::busy);   // open requested, failing

    manager.disconnect (&bridge);
    // Nothing had been opened, so the unit is free at once, without pumping.
    EXPECT_TRUE (isFree (6));

    const auto opened = unit->getOpenCount();
    unit->setFailsToOpen (false);
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    qvtest::pumpMessages (60);   // grace for an open, which must not come
    EXPECT_EQ (unit->getOpenCount(), opened);
    EXPECT_TRUE (isFree (6));

    // And it can be claimed again.
    HRNqHidBridge next (processor, registry);
    ASSERT_TRUE (manager.claimConnection (0, &next));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list()[0].state == Status::open; }));
    manager.disconnect (&next);
}

TEST_F (UnitManagerTest, AnUnpluggedUnitStaysReadableUntilTheListDropsIt)
{
    auto unit = bus.plug (8);
    unit->setReportInterval (1.0);
    ASSERT_TRUE (waitUntilFree (8));

    HRNqHidBridge bridge (processor, registry);
    ASSERT_TRUE (manager.claimConnection (0, &bridge));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return bridge.getState() == HRNqHidBridge::steady; }));

    // Without the message loop the list cannot drop it; reading it must stay safe.
    bus.unplug (*unit);
    // Waits without running the message loop: the bridge learns of the loss all the same, while
    // the list keeps its entry.
    qvtest::waitUntil ([&] { return bridge.getState() == HRNqHidBridge::waitingForFirstFrame; });

    // Reads the list for at least 40 ms after the unit has gone; the entry must still be there to
    // copy.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ (list().size(), 1u);
        juce::Thread::sleep (2);
    }

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().empty(); }));
    manager.disconnect (&bridge);   // its connection is gone: nothing to do
}

TEST_F (UnitManagerTest, ObserversHearChangesOnTheMessageThreadAndLeaveCompletely)
{
    CountingObserver once, twice;
    manager.addConnectionListListener (&once);
    manager.addConnectionListListener (&twice);
    manager.addConnectionListListener (&twice);

    auto unit = bus.plug (3);
    unit->setReportInterval (2.0);
    ASSERT_TRUE (waitUntilFree (3));
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return once.calls > 0; }));
    // An observer added twice is called twice for each change.
    EXPECT_EQ (twice.calls, 2 * once.calls);

    // One removal ends both registrations, so the count of twice stays at 2 * before while once
    // goes on counting.
    manager.removeConnectionListListener (&twice);
    const auto before = once.calls;
    bus.unplug (*unit);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return list().empty(); }));
    // Handles what is still queued, so that a late call to the removed observer would show in its
    // count.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_GT (once.calls, before);
    EXPECT_EQ (twice.calls, 2 * before);
    manager.removeConnectionListListener (&once);
}
} // namespace
