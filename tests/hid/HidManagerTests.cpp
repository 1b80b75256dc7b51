#include <gtest/gtest.h>

#include <qv_hid/qv_hid.h>

#include "FakeHidapiCalls.h"
#include "MessageLoop.h"
#include "TimerMark.h"
#include "SimulatedHidBus.h"
#include "hid/HRNqHidManager.h"

namespace
{
using juce::HidDevice;

/** A device layer with the plug-in's USB ids and test access to its devices. */
class TestDeviceLayer : public juce::HidManager
{
public:
    explicit TestDeviceLayer (int minReportSize = 1) : juce::HidManager ("TestHidThread")
    {
        deviceListChangedCallback = [this]
        {
            ++listChanges;
            devicesAtLastChange = getDevices().size();

            if (onListChange)
                onListChange();
        };

        matchSettings = std::make_unique<juce::HidMatchSettings> (*this, HRNqHidManager::unitVendorId, HRNqHidManager::unitProductId);
        matchSettings->minReportSize = minReportSize;
        startThread();
    }

    ~TestDeviceLayer() override { stopHidThread(); }

    int numDevices() const
    {
        const juce::ScopedLock sl (getDeviceLock());
        return getDevices().size();
    }

    HidDevice* device (int index) const
    {
        const juce::ScopedLock sl (getDeviceLock());
        return getDevices()[index];
    }

    int problemOf (int index) const
    {
        const juce::ScopedLock sl (getDeviceLock());
        auto* d = getDevices()[index];
        return d != nullptr ? d->getProblem() : -1;
    }

    int statusOf (int index) const
    {
        const juce::ScopedLock sl (getDeviceLock());
        auto* d = getDevices()[index];
        return d != nullptr ? d->getStatus() : -1;
    }

    /** What the unit manager does to open a device for its listeners. */
    void requestOpen (int index, std::initializer_list<HidDevice::Listener*> listeners)
    {
        const juce::ScopedLock sl (getDeviceLock());
        auto* d = getDevices()[index];

        for (auto* l : listeners)
            d->addListener (l);

        d->changeStatus (HidDevice::closed, HidDevice::openRequested);
    }

    /** Waits, without running the message loop, until n devices are listed. */
    bool waitForDevices (int n) const { return qvtest::waitUntil ([this, n] { return numDevices() == n; }); }

    void requestClose (int index)
    {
        const juce::ScopedLock sl (getDeviceLock());
        getDevices()[index]->changeStatus (HidDevice::open, HidDevice::closeRequested);
    }

    void removeListener (int index, HidDevice::Listener& listener)
    {
        const juce::ScopedLock sl (getDeviceLock());
        getDevices()[index]->removeListener (&listener);
    }

    using juce::HidManager::getDeviceLock;
    using juce::HidManager::stopHidThread;

    void deviceOpenFailed (HidDevice&) override { ++openFailures; }

    int listChanges = 0;
    int devicesAtLastChange = -1;
    std::function<void()> onListChange;
    std::atomic<int> openFailures { 0 };
};

/** Counts what a device tells it and answers as it is told to. */
struct CountingListener : HidDevice::Listener
{
    void hidDeviceReceiveCallback (char* report, int length, char*& outBuffer, int& outSize) override
    {
        ++reports;
        lastLength = length;

        if (onReport)
            onReport (report, length, outBuffer, outSize);
    }

    void hidConnectionCallback (bool connected) override { ++(connected ? connects : disconnects); }

    std::atomic<int> reports { 0 }, connects { 0 }, disconnects { 0 }, lastLength { 0 };
    std::function<void (char*, int, char*&, int&)> onReport;
};

struct DeviceLayerTest : testing::Test
{
    SimulatedHidBus bus;

    /** Opens the first device for one listener and waits until it is open. */
    static bool openFirst (TestDeviceLayer& layer, CountingListener& listener)
    {
        layer.requestOpen (0, { &listener });
        return qvtest::waitUntil ([&] { return listener.connects == 1; });
    }
};

//==============================================================================
TEST_F (DeviceLayerTest, UnitsAlreadyPresentAndLaterArrivalsAreListedOnce)
{
    auto first = bus.plug (1);
    auto stranger = bus.plug (2);
    stranger->setUsbIds (0x1234, 0x5678);   // not ours: never listed

    TestDeviceLayer layer;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return layer.listChanges == 1; }));
    EXPECT_EQ (layer.numDevices(), 1);

    auto second = bus.plug (3);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return layer.listChanges == 2; }));
    EXPECT_EQ (layer.numDevices(), 2);
    EXPECT_EQ (layer.statusOf (0), HidDevice::closed);
    EXPECT_EQ (layer.device (0)->getSerialNumber(), -1);
    EXPECT_EQ (first->getOpenCount(), 0);
}

TEST_F (DeviceLayerTest, ArrivalsCloseTogetherGiveOneListChange)
{
    TestDeviceLayer layer;

    // The message loop does not run meanwhile, so only the restart of the
    // 100 ms timer by the second arrival can keep the first from firing.
    bus.plug (1);
    ASSERT_TRUE (layer.waitForDevices (1));
    bus.plug (2);
    ASSERT_TRUE (layer.waitForDevices (2));

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return layer.listChanges > 0; }));
    ASSERT_TRUE (qvtest::letTimersRun (juce::HidManager::deviceListDelayMs));   // where a second change would come
    EXPECT_EQ (layer.listChanges, 1);
    EXPECT_EQ (layer.devicesAtLastChange, 2);
}

TEST_F (DeviceLayerTest, OpenDeliversReportsAndAnswersGoBackFromTheCallback)
{
    auto unit = bus.plug (7);
    CountingListener listener;
    TestDeviceLayer layer;
    ASSERT_TRUE (layer.waitForDevices (1));

    // What a listener does with the out size decides what is sent.
    struct { int outSize; bool sent; } answers[] = { { -1, false }, { 0, false }, { 64, true }, { 65, false } };
    std::atomic<int> answer { -1 };

    listener.onReport = [&] (char*, int, char*& out, int& size)
    {
        std::memset (out, 0x5A, 64);
        size = answer.load();
    };

    ASSERT_TRUE (openFirst (layer, listener));
    EXPECT_EQ (layer.statusOf (0), HidDevice::open);
    EXPECT_EQ (layer.device (0)->getDevStruct().maxInputSize, 64);

    for (auto& a : answers)
    {
        answer = a.outSize;
        unit->clearReceivedReports();
        const auto before = listener.reports.load();
        unit->sendReport();
        ASSERT_TRUE (qvtest::waitUntil ([&] { return listener.reports > before; }));
        qvtest::waitUntil ([&] { return unit->getNumReceivedReports() > 0; }, a.sent ? 2000 : 50);

        EXPECT_EQ (unit->getNumReceivedReports(), a.sent ? 1u : 0u) << "out size " << a.outSize;
        EXPECT_EQ (listener.lastLength, 64);
    }
}

TEST_F (DeviceLayerTest, ReportsOfAnotherLengthNeverReachListeners)
{
    auto unit = bus.plug (7);
    CountingListener listener;
    TestDeviceLayer layer;
    ASSERT_TRUE (layer.waitForDevices (1));

    ASSERT_TRUE (openFirst (layer, listener));

    unit->sendRawReport (std::vector<juce::uint8> (30, 0xAB));
    unit->sendRawReport (std::vector<juce::uint8> (200, 0xAB));   // cut to the buffer, so too long is never read past it
    unit->sendRawReport (std::vector<juce::uint8> (64, 0xAB));
    ASSERT_TRUE (qvtest::waitUntil ([&] { return unit->getNumReportsSent() == 3; }));
    ASSERT_TRUE (qvtest::waitUntil ([&] { return listener.reports == 2; }));
    qvtest::waitUntil ([&] { return listener.reports > 2; }, 50);
    EXPECT_EQ (listener.reports, 2);
}

TEST_F (DeviceLayerTest, ADeviceThatCannotTellItsReportSizesIsRetriedAndNeverOpened)
{
    // Missing, not a number, or beyond what a buffer may be sized to.
    const juce::var badSizes[] = { juce::var(), juce::var ("sixty-four"), juce::var (0), juce::var (-64),
                                   juce::var (1 << 30), juce::var (1.0e12), juce::var (juce::int64 (1) << 40) };

    for (auto& bad : badSizes)
    {
        SCOPED_TRACE (bad.toString());
        auto unit = bus.plug (9);
        unit->setProperty (HidPlatform::maxOutputReportSizeKey, bad);

        TestDeviceLayer layer;
        ASSERT_TRUE (layer.waitForDevices (1));

        CountingListener listener;
        layer.requestOpen (0, { &listener });
        ASSERT_TRUE (qvtest::waitUntil ([&] { return unit->getOpenCount() >= 3; }));
        EXPECT_EQ (layer.statusOf (0), HidDevice::openRequested);
        EXPECT_EQ (layer.problemOf (0), HidDevice::unreadableReportSizes);
        EXPECT_EQ (listener.connects, 0);
        EXPECT_TRUE (qvtest::waitUntil ([&] { return ! unit->isOpen(); }));   // closed again after each try

        // Once the property reads right, the next walk opens it.
        unit->setProperty (HidPlatform::maxOutputReportSizeKey, 64);
        ASSERT_TRUE (qvtest::waitUntil ([&] { return listener.connects == 1; }));
        EXPECT_EQ (layer.statusOf (0), HidDevice::open);

        layer.stopHidThread();
        bus.unplug (*unit);
    }
}

TEST_F (DeviceLayerTest, ADeviceThatCannotBeOpenedSaysWhyAndIsTriedAgainAfterGrowingPauses)
{
    struct Case
    {
        const char* name;
        std::function<void (SimulatedHidUnit&, bool)> spoil;
        int problem;
    };

    const Case cases[] = {
        { "the system cannot open it", [] (SimulatedHidUnit& u, bool on) { u.setFailsToOpen (on); }, HidDevice::cannotOpen },
        { "the user may not open it",  [] (SimulatedHidUnit& u, bool on) { u.setAccessDenied (on); }, HidDevice::accessDenied },
        { "its reports are too short", [] (SimulatedHidUnit& u, bool on)
          {
              u.setProperty (HidPlatform::maxInputReportSizeKey, on ? 8 : 64);
              u.setProperty (HidPlatform::maxOutputReportSizeKey, on ? 8 : 64);
          }, HidDevice::reportsTooShort },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto unit = bus.plug (9);
        c.spoil (*unit, true);
        CountingListener listener;
        TestDeviceLayer layer (64);
        ASSERT_TRUE (layer.waitForDevices (1));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        layer.requestOpen (0, { &listener });
        ASSERT_TRUE (qvtest::waitUntil ([&] { return layer.problemOf (0) == c.problem; }));
        EXPECT_TRUE (qvtest::waitUntil ([&] { return layer.openFailures >= 3; }, 3000));

        // Tried at 0, 0.1, 0.3 and 0.7 s in the first second, where every walk
        // (every 11 to 21 ms) used to try; the request stands all along. A late
        // look only allows more tries.
        while (juce::Time::getMillisecondCounterHiRes() - start < 1000.0)
            juce::Thread::sleep (10);

        EXPECT_LE (unit->getOpenAttempts(), 3 + (int) (juce::Time::getMillisecondCounterHiRes() - start) / 500);
        EXPECT_EQ (layer.openFailures, unit->getOpenAttempts());
        EXPECT_EQ (layer.statusOf (0), HidDevice::openRequested);
        EXPECT_EQ (listener.connects, 0);

        // Once it can be opened, it is, at the end of the pause under way.
        c.spoil (*unit, false);
        ASSERT_TRUE (qvtest::waitUntil ([&] { return listener.connects == 1; }, 3000));
        EXPECT_EQ (layer.problemOf (0), HidDevice::noProblem);
        EXPECT_EQ (layer.statusOf (0), HidDevice::open);

        layer.stopHidThread();
        bus.unplug (*unit);
    }
}

TEST_F (DeviceLayerTest, AUnitClosedDuringAStalledWriteWaitsForItWithoutAProblemAndOpensOnceItReturns)
{
    // The hidraw back end, over the fake library: the unit reports every few
    // milliseconds and the listener answers each report.
    FakeHidapiCalls fake;
    fake.setRealWaits (true);
    const std::string node = "/dev/hidraw7";
    fake.attach (node, HRNqHidManager::unitVendorId, HRNqHidManager::unitProductId);
    fake.setReadSource (node, [next = 0.0] (unsigned char* data, size_t length) mutable
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (now < next || length < 64)
            return 0;

        next = now + 5.0;
        std::memset (data, 0x11, 64);
        return 64;
    });
    FakeHidapiCalls::ScopedBackEnd hidraw (fake);

    CountingListener listener;
    listener.onReport = [] (char*, int, char*& out, int& outSize)
    {
        std::memset (out, 0x22, 64);
        outSize = 64;
    };

    TestDeviceLayer layer (64);
    ASSERT_TRUE (layer.waitForDevices (1));
    ASSERT_TRUE (openFirst (layer, listener));

    // The unit stops taking reports and an answer stalls in its write; the unit
    // is closed and asked for again, as when another instance claims it.
    fake.setWritesBlock (node, true);
    ASSERT_TRUE (qvtest::waitUntil ([&] { return fake.getNumBlockedWrites (node) == 1; }));
    layer.requestClose (0);
    ASSERT_TRUE (qvtest::waitUntil ([&] { return layer.statusOf (0) == HidDevice::closed; }));
    layer.requestOpen (0, {});

    // Over many walks it waits for the write as a unit being opened, with nothing wrong.
    juce::Thread::sleep (200);
    EXPECT_EQ (layer.statusOf (0), HidDevice::openRequested);
    EXPECT_EQ (layer.problemOf (0), HidDevice::noProblem);
    EXPECT_EQ (layer.openFailures, 0);
    EXPECT_EQ (listener.connects, 1);

    // The write returns, and the unit opens.
    fake.setWritesBlock (node, false);
    EXPECT_TRUE (qvtest::waitUntil ([&] { return listener.connects == 2; }));
    EXPECT_EQ (layer.problemOf (0), HidDevice::noProblem);
    layer.stopHidThread();
}

TEST_F (DeviceLayerTest, ACloseRequestClosesAndKeepsTheEntry)
{
    auto unit = bus.plug (7);
    CountingListener listener;
    TestDeviceLayer layer;
    ASSERT_TRUE (layer.waitForDevices (1));

    ASSERT_TRUE (openFirst (layer, listener));
    layer.device (0)->setSerialNumber (1234);

    layer.requestClose (0);
    ASSERT_TRUE (qvtest::waitUntil ([&] { return layer.statusOf (0) == HidDevice::closed; }));
    EXPECT_EQ (listener.disconnects, 1);
    EXPECT_FALSE (unit->isOpen());
    EXPECT_EQ (layer.numDevices(), 1);
    EXPECT_EQ (layer.device (0)->getSerialNumber(), 1234);
}

TEST_F (DeviceLayerTest, UnplugTellsListenersAndTheEntryOutlivesItUntilTheListChange)
{
    auto unit = bus.plug (7);
    unit->setReportInterval (1.0);
    CountingListener listener;
    TestDeviceLayer layer;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return layer.listChanges == 1; }));

    layer.requestOpen (0, { &listener });
    ASSERT_TRUE (qvtest::waitUntil ([&] { return listener.reports > 10; }));

    // Whoever keeps the entry (the unit manager's connection does) may read it
    // until the list change has run; the memory checker sees any earlier free.
    auto* kept = layer.device (0);
    juce::int64 serialSeenAtChange = 0;
    layer.onListChange = [&] { serialSeenAtChange = kept->getSerialNumber() + kept->getStatus(); };

    bus.unplug (*unit);
    ASSERT_TRUE (layer.waitForDevices (0));
    EXPECT_EQ (listener.disconnects, 1);
    EXPECT_EQ (unit->getOpenCount(), 1);

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return layer.listChanges == 2; }));
    EXPECT_EQ (serialSeenAtChange, -1 + HidDevice::open);
    EXPECT_EQ (layer.devicesAtLastChange, 0);
}

TEST_F (DeviceLayerTest, AListenerTakenOffItsListIsNeverCalledAgain)
{
    auto unit = bus.plug (7);
    unit->setReportInterval (1.0);
    CountingListener stays;
    TestDeviceLayer layer;
    ASSERT_TRUE (layer.waitForDevices (1));

    layer.requestOpen (0, { &stays });

    for (int round = 0; round < 20; ++round)
    {
        auto leaves = std::make_unique<CountingListener>();
        {
            const juce::ScopedLock sl (layer.getDeviceLock());
            layer.device (0)->addListener (leaves.get());
        }

        ASSERT_TRUE (qvtest::waitUntil ([&] { return leaves->reports > 2; }));
        layer.removeListener (0, *leaves);
        const auto calls = leaves->reports.load();
        const auto others = stays.reports.load();
        ASSERT_TRUE (qvtest::waitUntil ([&] { return stays.reports > others + 2; }));
        EXPECT_EQ (leaves->reports, calls);
        leaves.reset();   // destroyed at once, with reports still flowing
    }
}

TEST_F (DeviceLayerTest, ListenersMayLeaveTheListFromInsideTheirCall)
{
    auto unit = bus.plug (7);
    unit->setReportInterval (1.0);
    CountingListener a, b, c;
    TestDeviceLayer layer;
    ASSERT_TRUE (layer.waitForDevices (1));

    a.onReport = [&] (char*, int, char*&, int&)
    {
        // a takes itself and b off; b must not be called for this report.
        layer.device (0)->removeListener (&a);
        layer.device (0)->removeListener (&b);
    };

    layer.requestOpen (0, { &a, &b, &c });

    ASSERT_TRUE (qvtest::waitUntil ([&] { return c.reports > 5; }));
    EXPECT_EQ (a.reports, 1);
    EXPECT_EQ (b.reports, 0);
}

TEST_F (DeviceLayerTest, StoppingClosesEveryUnitAndTellsEachListenerOnce)
{
    auto one = bus.plug (1);
    auto two = bus.plug (2);
    one->setReportInterval (1.0);
    two->setReportInterval (1.0);

    CountingListener a, b, c;
    {
        TestDeviceLayer layer;
        ASSERT_TRUE (layer.waitForDevices (2));
        layer.requestOpen (0, { &a, &b });
        layer.requestOpen (1, { &c });
        ASSERT_TRUE (qvtest::waitUntil ([&] { return a.reports > 5 && c.reports > 5; }));

        layer.stopHidThread();
        EXPECT_FALSE (layer.isThreadRunning());
        const auto reportsAtStop = a.reports + c.reports;
        qvtest::waitUntil ([] { return false; }, 20);
        EXPECT_EQ (a.reports + c.reports, reportsAtStop);
    }

    for (auto* l : { &a, &b, &c })
        EXPECT_EQ (l->disconnects, 1);

    EXPECT_FALSE (one->isOpen());
    EXPECT_FALSE (two->isOpen());
}

TEST_F (DeviceLayerTest, APlatformServiceThatCannotStartEndsTheThread)
{
    bus.setServiceFails (true);
    bus.plug (1);

    TestDeviceLayer layer;
    ASSERT_TRUE (qvtest::waitUntil ([&] { return ! layer.isThreadRunning(); }));
    ASSERT_TRUE (qvtest::letTimersRun (juce::HidManager::deviceListDelayMs));   // where a list change would come
    EXPECT_EQ (layer.numDevices(), 0);
    EXPECT_EQ (layer.listChanges, 0);
}
} // namespace
