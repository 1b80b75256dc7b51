#include <gtest/gtest.h>

#include "FakeHidapiCalls.h"
#include "MessageLoop.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidFrame.h"

using namespace ParamData;

namespace
{
/** What a unit sending garbage looks like to the library, about once a
    millisecond: mostly frames of random bytes, some cut short, and now and then
    a read error (the unit drops off the bus and is found again). */
struct GarbageUnit
{
    int read (unsigned char* data, size_t length)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (now < nextReport)
            return 0;

        nextReport = now + 1.0;
        const auto roll = random.nextInt (1000);

        if (roll < 1)
            return -1;

        const auto n = roll < 150 ? (size_t) random.nextInt (64) : std::min<size_t> (64, length);

        for (size_t i = 0; i < n; ++i)
            data[i] = (unsigned char) random.nextInt (256);

        // Mostly one serial number, so that the unit is claimed and its frames reach the bridge.
        if (n >= 5 && random.nextInt (20) != 0)
        {
            data[1] = 0x12; data[2] = 0x34; data[3] = 0x56; data[4] = 0x78;
        }

        return (int) n;
    }

    juce::Random random { 20240611 };
    double nextReport = 0.0;
};

void expectEveryValueInRange (HRNqParamsManager& r)
{
    struct { int id; float lo; float hi; } ranges[] = {
        { engage, 0, 1 }, { loBoost, 0, 10 }, { loCut, 0, 10 }, { loHz, 0, 3 }, { hiBoostCurve, 0, 10 },
        { hiBoost, 0, 10 }, { hiBoostKHz, 0, 9 }, { hiCut, 0, 10 }, { hiCutKHz, 0, 2 }, { gain, -8, 8 },
    };

    for (auto& range : ranges)
    {
        const auto v = r.getParamValue (range.id);
        ASSERT_TRUE (v >= range.lo && v <= range.hi) << paramName[range.id] << " " << v;
    }

    for (int id : { hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL, hardwareOutLevelR })
    {
        const auto level = (double) r.getNonAutomatableParamValue (id);
        ASSERT_TRUE (level >= -3276.8 && level <= 3276.7) << naParamName[id] << " " << level;
    }

    const auto firmware = (double) r.getNonAutomatableParamValue (firmwareVersion);
    ASSERT_TRUE (firmware >= 0.0 && firmware <= 25.5) << firmware;
}

TEST (RandomReports, NothingOutOfRangeReachesTheRegistryAndNothingBreaks)
{
    FakeHidapiCalls fake;
    fake.setRealWaits (true);
    fake.attach ("/dev/hidraw0", HRNqHidManager::unitVendorId, HRNqHidManager::unitProductId);
    auto unit = std::make_shared<GarbageUnit>();
    fake.setReadSource ("/dev/hidraw0", [unit] (unsigned char* data, size_t length) { return unit->read (data, length); });
    FakeHidapiCalls::ScopedBackEnd hidraw (fake);

    HRNqPluginInstance p;
    p.stopTimer();
    auto& registry = p.getParamsManager();
    int connections = 0;
    bool wasConnected = false;
    // Two seconds of garbage, longer on a loaded machine until the garbage has
    // let a connection through at least once.
    const auto start = juce::Time::getMillisecondCounter();
    auto keepGoing = [&]
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed < 2000 || (connections == 0 && elapsed < 20000);
    };

    while (keepGoing())
    {
        p.timerCallback();
        qvtest::pumpMessages (20);   // the stream runs on meanwhile: a stretch of the soak, not a wait
        expectEveryValueInRange (registry);

        const auto nowConnected = (bool) registry.getNonAutomatableParamValue (isConnected);
        connections += (nowConnected && ! wasConnected) ? 1 : 0;
        wasConnected = nowConnected;
    }

    EXPECT_GT (connections, 0);
    EXPECT_EQ (registry.getNumCallsOffMessageThread(), 0);

    // Every answer went out as a 64-byte report behind the report id byte.
    const auto writes = fake.getWrites ("/dev/hidraw0");
    EXPECT_FALSE (writes.empty());

    for (auto& w : writes)
    {
        ASSERT_EQ (w.size(), 65u);
        EXPECT_EQ (w[0], 0);
        EXPECT_TRUE (w[1] == 0 || w[1] == HRNqHidFrame::controlCommand);
    }
}
} // namespace
