// The hardware link of the built bundle, loaded through JUCE's VST3 hosting,
// against units emulated below the bundle's own hidraw library and libudev:
// the program runs with the hidraw emulation in LD_PRELOAD (CTest sets it).

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HidrawEmulation.h"
#include "HostState.h"
#include "TemporaryHome.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr juce::uint8 newFirmware = 0x12;   // 1.2: takes keep-alive frames

/** Host parameter ids, and where the unit carries each value in its frame. */
enum ParamId { loBoost = 1, loCut = 2, hiBoost = 5, gain = 9 };
enum FrameOffset { commandByte = 0, serialLowByte = 4, firmwareByte = 9, loBoostByte = 12, loCutByte = 13,
                   hiBoostByte = 14, gainByte = 17 };

using Report = std::vector<juce::uint8>;

/** One emulated unit as a test sees it: plugged in, knobs turned, what it was sent. */
struct EmulatedUnit
{
    const QvHidrawEmulation& system;
    juce::uint32 serial;

    void plug() const                                  { system.plug (serial, newFirmware); }
    void unplug() const                                { system.unplug (serial); }
    void turn (int offset, juce::uint8 value) const    { system.setPanelByte (serial, offset, value); }
    int panel (int offset) const                       { return system.getPanelByte (serial, offset); }

    std::vector<Report> received() const
    {
        std::vector<Report> reports;

        for (int i = 0; i < system.getNumReceivedReports (serial); ++i)
        {
            Report r (64);
            const auto length = system.getReceivedReport (serial, i, r.data(), (int) r.size());

            if (length >= 0)
                reports.emplace_back (r.begin(), r.begin() + juce::jmin (length, (int) r.size()));
        }

        return reports;
    }

    /** True once the plug-in has connected and its values have been confirmed: a
        keep-alive frame (64 zero bytes) goes out only in answer to a report read
        more than 0.1 s after the last frame sent, by which time the unit's echo of
        the connection's values has been read. Until then a knob turned on the unit
        loses against the plug-in's values still waiting for their echo. */
    bool hasSettled() const
    {
        const auto reports = received();
        auto frame = std::find_if (reports.begin(), reports.end(), [] (const Report& r) { return isControlFrame (r); });
        return std::any_of (frame, reports.end(), [] (const Report& r) { return isKeepAlive (r); });
    }

    static bool isControlFrame (const Report& r)   { return r.size() == 64 && r[commandByte] == 6; }
    static bool isKeepAlive (const Report& r)      { return r.size() == 64 && std::all_of (r.begin(), r.end(), [] (auto b) { return b == 0; }); }

    /** The output reports that carried values (command byte 6), oldest first. */
    std::vector<Report> controlFrames() const
    {
        auto reports = received();
        reports.erase (std::remove_if (reports.begin(), reports.end(), [] (const Report& r) { return ! isControlFrame (r); }),
                       reports.end());
        return reports;
    }
};

/** Lets a stalled unit take reports again after a time, as the kernel gives a
    blocked write up, or at once when told (and at the latest when it goes). */
class StallEnd
{
public:
    StallEnd (const QvHidrawEmulation& s, juce::uint32 serial, int milliseconds)
        : thread ([this, &s, serial, milliseconds]
          {
              std::unique_lock<std::mutex> l (lock);
              wake.wait_for (l, std::chrono::milliseconds (milliseconds), [this] { return ended; });
              s.setWritesStalled (serial, 0);
          })
    {
    }

    ~StallEnd()
    {
        now();
        thread.join();
    }

    void now()
    {
        {
            std::lock_guard<std::mutex> l (lock);
            ended = true;
        }

        wake.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool ended = false;
    std::thread thread;
};

/** What the host hears from one instance's parameters, in order. */
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        enum Kind { begin, value, end } kind;
        int parameter;
        float normalised;
    };

    void parameterValueChanged (int index, float v) override       { add ({ Event::value, index, v }); }
    void parameterGestureChanged (int index, bool starts) override  { add ({ starts ? Event::begin : Event::end, index, 0.0f }); }

    std::vector<Event> of (int parameter) const
    {
        std::lock_guard<std::mutex> l (lock);
        std::vector<Event> result;

        for (auto& e : events)
            if (e.parameter == parameter)
                result.push_back (e);

        return result;
    }

private:
    void add (Event e)
    {
        std::lock_guard<std::mutex> l (lock);
        events.push_back (e);
    }

    mutable std::mutex lock;
    std::vector<Event> events;
};

/** Instances of the built bundle in a host whose system is the hidraw emulation. */
struct UnitThroughTheBundle : ::testing::Test
{
    static juce::File bundle() { return juce::File (juce::String (QV_VST3_BUNDLE)); }

    void SetUp() override
    {
        ASSERT_NE (system, nullptr) << "the hidraw emulation is not preloaded; run through CTest, "
                                       "or with LD_PRELOAD naming libqv_hidraw_emulation.so";
        system->reset();
        format.findAllTypesForFile (types, bundle().getFullPathName());
        ASSERT_EQ (types.size(), 1);
    }

    void TearDown() override
    {
        // Pulling every unit first also lets go of any write a test left stalled.
        if (system != nullptr)
            system->reset();

        instances.clear();
    }

    EmulatedUnit plug (juce::uint32 serial, double reportIntervalMs = 10.0)
    {
        EmulatedUnit unit { *system, serial };
        unit.plug();
        system->setReportInterval (serial, reportIntervalMs);
        return unit;
    }

    juce::AudioPluginInstance& createInstance()
    {
        juce::String error;
        auto p = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        EXPECT_NE (p, nullptr) << error;
        instances.push_back (std::move (p));
        return *instances.back();
    }

    /** Deletes one instance as a host does; the milliseconds that took. */
    double deleteInstance (juce::AudioPluginInstance& p)
    {
        auto it = std::find_if (instances.begin(), instances.end(), [&p] (auto& i) { return i.get() == &p; });
        auto doomed = std::move (*it);
        instances.erase (it);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        doomed.reset();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    /** The kernel's lock of its hidraw nodes (shared by writes, exclusive for opens
        and closes, a waiting exclusive taker first), and writes given up after stallMs. */
    void lockNodesAsTheKernelDoes()
    {
        system->setKernelTableLock (1);
        system->setWriteTimeout (stallMs);
    }

    /** Stops unit a from taking reports while instance first holds it, deletes first
        and waits until instance second, which holds none, has claimed a; a is free
        then and the only unit nobody holds. The open count of a before the claim. */
    int handOverAStalledUnit (const EmulatedUnit& a, juce::AudioPluginInstance& first, juce::AudioPluginInstance& second)
    {
        system->setWritesStalled (a.serial, 1);
        EXPECT_TRUE (eventually ([&] { return system->getNumBlockedWrites (a.serial) > 0; }));
        const auto opens = system->getNumOpens (a.serial);

        EXPECT_LT (deleteInstance (first), 2000.0);
        EXPECT_TRUE (eventually ([&] { return savedSerial (second) == (juce::int64) a.serial; }));

        // Many turns of the HID thread: an open of a's node would be under way by now.
        idle (300);
        return opens;
    }

    /** About as long as the kernel holds a write to a unit that does not answer. */
    static constexpr double stallMs = 8000.0;

    /** Runs the host's message loop until the condition holds, or fails after the deadline. */
    static bool eventually (const std::function<bool()>& condition, double seconds = 15.0)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    /** Runs the host's message loop for a while, to give something that must not happen the time to. */
    static void idle (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The serial number the instance keeps in its state ("CONNECTED DEV SN"); -1 when unreadable. */
    static juce::int64 savedSerial (juce::AudioPluginInstance& p)
    {
        const auto chunk = qvtest::componentChunk (p);
        const auto settings = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize()).getChildWithName ("SETTINGS");

        for (const auto& setting : settings)
            if ((int) setting.getProperty ("PARAM_ID", -1) == 1)
                return (juce::int64) setting.getProperty ("VALUE");

        return -1;
    }

    static void setHostValue (juce::AudioPluginInstance& p, int id, float normalised)
    {
        auto* parameter = p.getParameters()[id];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    const QvHidrawEmulation* system = qvtest::findHidrawEmulation();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
};

//==============================================================================
TEST_F (UnitThroughTheBundle, OneInstanceClaimsTheOneUnitAndBothFollowEachOther)
{
    auto unit = plug (0x00C0FFEE);
    unit.turn (loBoostByte, 70);     // the unit's own setting before the plug-in connects

    auto& p = createInstance();

    // Connecting sets the unit to the plug-in's values, and the instance keeps the
    // unit's serial number, so that it claims the same unit from then on.
    ASSERT_TRUE (eventually ([&] { return ! unit.controlFrames().empty(); }));
    EXPECT_TRUE (eventually ([&] { return unit.panel (loBoostByte) == 0; }));
    EXPECT_EQ (savedSerial (p), 0x00C0FFEE);

    const auto first = unit.controlFrames().front();
    EXPECT_EQ (first[1], 0x00);
    EXPECT_EQ (first[2], 0xC0);
    EXPECT_EQ (first[3], 0xFF);
    EXPECT_EQ (first[serialLowByte], 0xFF);
    EXPECT_EQ (first[firmwareByte], newFirmware);
    EXPECT_EQ (first[gainByte], 80);    // 0 dB

    // A host change reaches the unit as the bytes it expects, on a frame built on its own.
    setHostValue (p, loBoost, 0.5f);    // 5.0
    setHostValue (p, gain, 0.75f);      // +4 dB
    ASSERT_TRUE (eventually ([&] { return unit.panel (loBoostByte) == 50 && unit.panel (gainByte) == 120; }));

    const auto frames = unit.controlFrames();
    const auto carried = std::find_if (frames.begin(), frames.end(), [] (const Report& r) { return r[loBoostByte] == 50; });
    ASSERT_NE (carried, frames.end());
    EXPECT_EQ ((*carried)[serialLowByte], 0xFF);
    EXPECT_EQ ((*carried)[3], 0xFF);
    EXPECT_EQ ((*carried)[firmwareByte], newFirmware);
}

TEST_F (UnitThroughTheBundle, AKnobTurnedOnTheUnitReachesTheHostInsideAGesture)
{
    auto unit = plug (0x51);
    auto& p = createInstance();
    ASSERT_TRUE (eventually ([&] { return unit.hasSettled(); }));

    HostRecorder host;
    p.getParameters()[hiBoost]->addListener (&host);

    unit.turn (hiBoostByte, 62);
    ASSERT_TRUE (eventually ([&]
    {
        const auto events = host.of (hiBoost);
        return ! events.empty() && events.back().kind == HostRecorder::Event::end;
    }));

    const auto events = host.of (hiBoost);
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front().kind, HostRecorder::Event::begin);

    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        EXPECT_EQ (events[i].kind, HostRecorder::Event::value) << i;
        EXPECT_NEAR (events[i].normalised, 0.62f, 1.0e-4f) << i;
    }

    EXPECT_NEAR (p.getParameters()[hiBoost]->getValue(), 0.62f, 1.0e-4f);
    p.getParameters()[hiBoost]->removeListener (&host);
}

TEST_F (UnitThroughTheBundle, UnplugAndReplugReconnectsByTheSerialNumberAndSendsThePluginsValues)
{
    auto a = plug (0xA0000001);
    auto& p = createInstance();
    ASSERT_TRUE (eventually ([&] { return ! a.controlFrames().empty(); }));

    setHostValue (p, loCut, 0.25f);     // 2.5
    ASSERT_TRUE (eventually ([&] { return a.panel (loCutByte) == 25; }));

    a.unplug();

    // While it is away: another unit arrives, which the instance leaves alone, the
    // host changes a value, and someone turns the unplugged unit's knob.
    auto b = plug (0xB0000002);
    setHostValue (p, gain, 0.75f);
    a.turn (loCutByte, 90);
    ASSERT_TRUE (eventually ([&] { return system->getNumOpens (b.serial) > 0 && system->getNumOpenFiles (b.serial) == 0; }));
    idle (1200);    // one turn of the claiming timer at least

    a.plug();
    ASSERT_TRUE (eventually ([&] { return a.panel (loCutByte) == 25 && a.panel (gainByte) == 120; }));
    EXPECT_TRUE (b.received().empty());
    EXPECT_EQ (savedSerial (p), (juce::int64) a.serial);
}

TEST_F (UnitThroughTheBundle, TwoInstancesWithTwoUnitsEachKeepTheirOwnAcrossAReplug)
{
    auto a = plug (0xA1);
    auto& first = createInstance();
    ASSERT_TRUE (eventually ([&] { return ! a.controlFrames().empty(); }));

    auto b = plug (0xB2);
    auto& second = createInstance();
    ASSERT_TRUE (eventually ([&] { return ! b.controlFrames().empty(); }));

    setHostValue (first, loBoost, 0.2f);
    setHostValue (second, loBoost, 0.8f);
    ASSERT_TRUE (eventually ([&] { return a.panel (loBoostByte) == 20 && b.panel (loBoostByte) == 80; }));

    for (int round = 0; round < 2; ++round)
    {
        a.unplug();
        b.unplug();
        a.turn (loBoostByte, 55);
        b.turn (loBoostByte, 55);

        // Back in the other order, so the nodes come back under each other's numbers.
        b.plug();
        a.plug();

        ASSERT_TRUE (eventually ([&] { return a.panel (loBoostByte) == 20 && b.panel (loBoostByte) == 80; })) << round;
    }

    EXPECT_EQ (savedSerial (first), 0xA1);
    EXPECT_EQ (savedSerial (second), 0xB2);
}
TEST_F (UnitThroughTheBundle, AnInterruptedWaitForTheUnitIsNoRemoval)
{
    auto unit = plug (0x1E);
    auto& p = createInstance();
    ASSERT_TRUE (eventually ([&] { return unit.hasSettled(); }));
    const auto opens = system->getNumOpens (unit.serial);

    // Signals arrive while the HID thread waits for the unit's next report.
    system->interruptWaits (unit.serial, 3);
    ASSERT_TRUE (eventually ([&] { return system->getPendingInterrupts (unit.serial) == 0; }));

    // The link goes on on the same open node: a knob turned now reaches the host,
    // and is not overwritten by the values a new connection would send.
    unit.turn (hiBoostByte, 44);
    EXPECT_TRUE (eventually ([&] { return std::abs (p.getParameters()[hiBoost]->getValue() - 0.44f) < 1.0e-4f; }));
    EXPECT_EQ (system->getNumOpens (unit.serial), opens);
    EXPECT_EQ (unit.panel (hiBoostByte), 44);
}
TEST_F (UnitThroughTheBundle, KeepAliveFramesGoOnWhenTheWallClockIsSetBack)
{
    auto unit = plug (0xC10C);
    createInstance();
    ASSERT_TRUE (eventually ([&] { return unit.hasSettled(); }));

    // The system's clock is set back an hour, as a time server may do.
    system->setWallClockOffset (-3600 * 1000);
    system->clearReceivedReports (unit.serial);

    EXPECT_TRUE (eventually ([&]
    {
        const auto reports = unit.received();
        return std::count_if (reports.begin(), reports.end(), [] (const Report& r) { return EmulatedUnit::isKeepAlive (r); }) >= 3;
    }));
}

TEST_F (UnitThroughTheBundle, AUnitThatTakesNoReportsHoldsUpNoOtherUnit)
{
    auto a = plug (0x57A1);
    auto& first = createInstance();
    ASSERT_TRUE (eventually ([&] { return a.hasSettled(); }));

    auto b = plug (0xB0B);
    auto& second = createInstance();
    ASSERT_TRUE (eventually ([&] { return b.hasSettled(); }));

    // A stops taking output reports: its next one (a keep-alive frame within 0.1 s) blocks in write.
    system->setWritesStalled (a.serial, 1);
    ASSERT_TRUE (eventually ([&] { return system->getNumBlockedWrites (a.serial) > 0; }));

    // B's link goes on both ways meanwhile.
    b.turn (hiBoostByte, 44);
    EXPECT_TRUE (eventually ([&] { return std::abs (second.getParameters()[hiBoost]->getValue() - 0.44f) < 1.0e-4f; }));
    setHostValue (second, loCut, 0.25f);
    EXPECT_TRUE (eventually ([&] { return b.panel (loCutByte) == 25; }));

    // A takes reports again, and what the host set meanwhile reaches it.
    setHostValue (first, loBoost, 0.5f);
    system->setWritesStalled (a.serial, 0);
    EXPECT_TRUE (eventually ([&] { return a.panel (loBoostByte) == 50; }));
}

TEST_F (UnitThroughTheBundle, DeletingTheLastInstanceWhileItsUnitTakesNoReportsReturnsAtOnce)
{
    auto unit = plug (0xDE1E);
    createInstance();
    ASSERT_TRUE (eventually ([&] { return unit.hasSettled(); }));

    // The unit stops taking output reports: its next one (a keep-alive within 0.1 s)
    // blocks in write, and stays blocked for six seconds, about as long as the
    // kernel holds a write to a unit that does not answer.
    system->setWritesStalled (unit.serial, 1);
    ASSERT_TRUE (eventually ([&] { return system->getNumBlockedWrites (unit.serial) > 0; }));
    StallEnd stallEnd (*system, unit.serial, 6000);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    instances.clear();
    const auto deletion = juce::Time::getMillisecondCounterHiRes() - start;
    RecordProperty ("deletion_ms", juce::roundToInt (deletion));

    EXPECT_LT (deletion, 2000.0) << "the host waited for the unit's write";
    EXPECT_GT (system->getNumBlockedWrites (unit.serial), 0);

    // Once the write returns, the writer closes the unit's nodes.
    stallEnd.now();
    EXPECT_TRUE (eventually ([&] { return system->getNumOpenFiles (unit.serial) == 0; }));
}

// With the kernel's lock of its hidraw nodes, an open of any node waits behind a
// stalled write, and every other write behind that open.
TEST_F (UnitThroughTheBundle, AStalledUnitGivenUpByOneInstanceIsClaimedByAnotherOnlyOnceItsStuckWriteReturns)
{
    lockNodesAsTheKernelDoes();
    auto a = plug (0xA0A57A11);
    auto& first = createInstance();
    ASSERT_TRUE (eventually ([&] { return a.hasSettled(); }));

    auto b = plug (0xB0B);
    auto& withB = createInstance();
    ASSERT_TRUE (eventually ([&] { return b.hasSettled(); }));

    // Both units are taken: this instance holds none, until a becomes free.
    auto& second = createInstance();
    setHostValue (second, loBoost, 0.3f);
    const auto opens = handOverAStalledUnit (a, first, second);

    // B's link goes on meanwhile, both ways.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    b.turn (hiBoostByte, 44);
    EXPECT_TRUE (eventually ([&] { return std::abs (withB.getParameters()[hiBoost]->getValue() - 0.44f) < 1.0e-4f; },
                             stallMs / 3000.0))
        << "the knob turn waited behind the stalled unit's write";
    RecordProperty ("knob_ms", juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start));
    setHostValue (withB, loCut, 0.25f);
    EXPECT_TRUE (eventually ([&] { return b.panel (loCutByte) == 25; }, stallMs / 3000.0));

    // A was not opened again while its write was stuck; once the write returns
    // (the unit takes reports again), A is opened and set to its new instance's values.
    EXPECT_EQ (system->getNumOpens (a.serial), opens);
    system->setWritesStalled (a.serial, 0);
    EXPECT_TRUE (eventually ([&] { return a.panel (loBoostByte) == 30; }));
    EXPECT_EQ (savedSerial (second), (juce::int64) a.serial);
}

TEST_F (UnitThroughTheBundle, DeletingTheLastInstanceAfterItClaimedAUnitWhoseWriteIsStuckReturnsAtOnce)
{
    lockNodesAsTheKernelDoes();
    auto a = plug (0xA0DE1E7E);
    auto& first = createInstance();
    ASSERT_TRUE (eventually ([&] { return a.hasSettled(); }));
    auto& second = createInstance();
    const auto opens = handOverAStalledUnit (a, first, second);

    const auto deletion = deleteInstance (second);
    RecordProperty ("deletion_ms", juce::roundToInt (deletion));
    EXPECT_LT (deletion, stallMs / 3.0) << "the host waited behind the unit's stuck write";
    EXPECT_EQ (system->getNumOpens (a.serial), opens);

    // Once the write returns, the writer closes the unit's nodes.
    system->setWritesStalled (a.serial, 0);
    EXPECT_TRUE (eventually ([&] { return system->getNumOpenFiles (a.serial) == 0; }));
}

TEST_F (UnitThroughTheBundle, ANodeThatFailsItsFirstIoctlJustAfterOpeningIsTakenAtTheNextTry)
{
    // As when the unit is pulled out between the open of its node and the ioctl
    // that follows: the node answers no descriptor size once.
    auto unit = plug (0x10C7);
    system->failDescriptorSizeQueries (unit.serial, 1);
    auto& p = createInstance();

    ASSERT_TRUE (eventually ([&] { return unit.hasSettled(); }));
    EXPECT_EQ (system->getPendingDescriptorSizeFailures (unit.serial), 0);
    EXPECT_EQ (savedSerial (p), (juce::int64) unit.serial);
    EXPECT_GE (system->getNumOpens (unit.serial), 3);   // the refused try, then a reading and a writing handle
}

TEST_F (UnitThroughTheBundle, ADeviceThatCannotBeUsedIsLeftAloneAndTheUnitBesideItIsClaimed)
{
    struct Case
    {
        const char* name;
        void (*spoil) (const QvHidrawEmulation&, juce::uint32 serial);
    };

    const Case cases[] = {
        { "its node may not be opened (no udev rule)", [] (auto& s, auto serial) { s.setAccessDenied (serial, 1); } },
        { "its report descriptor is not the unit's",   [] (auto& s, auto serial) { s.setReportSizes (serial, 8, 8); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        system->reset();
        auto bad = plug (0xBAD);
        c.spoil (*system, bad.serial);
        auto good = plug (0x600D);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto& p = createInstance();

        // The only unit that can be used is the only free one: it is claimed.
        ASSERT_TRUE (eventually ([&] { return good.hasSettled(); }));
        EXPECT_EQ (savedSerial (p), (juce::int64) good.serial);

        // The other is tried again after growing pauses (at 0, 0.1, 0.3, 0.7, 1.5 s...,
        // at most two opens a try), not on every turn of the HID thread (about 50
        // times a second), and is never sent anything; a late look only allows more.
        idle (juce::jmax (0, 1500 - (int) (juce::Time::getMillisecondCounterHiRes() - start)));
        const auto opens = system->getNumOpens (bad.serial);
        EXPECT_LE (opens, 2 * (3 + (int) (juce::Time::getMillisecondCounterHiRes() - start) / 500));
        EXPECT_GT (system->getNumOpens (bad.serial), 0);
        EXPECT_TRUE (bad.received().empty());

        instances.clear();
    }
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    qvtest::TemporaryHome home;   // the bundle installs its factory presets there
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
