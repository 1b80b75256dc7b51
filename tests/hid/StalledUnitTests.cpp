#include <gtest/gtest.h>

#include "FakeHidClock.h"
#include "FakeHidapiCalls.h"
#include "MessageLoop.h"
#include "SimulatedHidUnit.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"
#include "hid/HRNqHidFrame.h"

using namespace ParamData;

namespace
{
/** A simulated unit behind a node of the fake hidraw library: the node has the
    unit's frame to read every few milliseconds, each one 150 ms later on the
    unit link's clock, so that every frame the plug-in has nothing else to
    answer brings a keep-alive; the unit takes what is written unless the
    writes block. */
struct UnitBehindANode
{
    static constexpr const char* path = "/dev/hidraw0";

    UnitBehindANode (FakeHidapiCalls& fake, qvtest::FakeHidClock& clock, juce::uint32 serial)
        : unit (std::make_shared<SimulatedHidUnit> (serial, 0x12))
    {
        fake.attach (path, HRNqHidManager::unitVendorId, HRNqHidManager::unitProductId);

        fake.setReadSource (path, [u = unit, read = framesRead, &clock, next = 0.0] (unsigned char* data, size_t length) mutable
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (now < next)
                return 0;

            next = now + 5.0;
            clock.advance (150);
            const auto frame = u->getFrame();
            const auto n = std::min (frame.size(), length);
            std::memcpy (data, frame.data(), n);
            ++*read;
            return (int) n;
        });

        fake.setWriteSink (path, [u = unit] (const unsigned char* data, size_t length)
        {
            if (length > 1)
                u->receiveReport (data + 1, (long) length - 1);   // without the report id byte
        });
    }

    int getFramesRead() const { return framesRead->load(); }

    std::shared_ptr<SimulatedHidUnit> unit;
    std::shared_ptr<std::atomic<int>> framesRead = std::make_shared<std::atomic<int>> (0);
};

TEST (StalledUnit, ARevertFrameOutlastsTheKeepAlivesOfAStallAndTheRegistryKeepsTheRevertedValues)
{
    const auto loBoostByte = HRNqHidFrame::offsetOf (loBoost);
    qvtest::FakeHidClock clock;
    FakeHidapiCalls fake;
    fake.setRealWaits (true);
    UnitBehindANode node (fake, clock, 0x5EED);
    auto& unit = *node.unit;
    unit.setPanelByte (loBoostByte, 40);   // the unit's own settings when it connects
    FakeHidapiCalls::ScopedBackEnd hidraw (fake);

    HRNqPluginInstance p;
    auto& registry = p.getParamsManager();
    registry.setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) unit.getSerialNumber());
    registry.setNonAutomatableParamValue (nullptr, shouldBeConnected, true);
    registry.setParamValue (nullptr, loBoost, 7.0f);

    // Connected, the unit shows the plug-in's values.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return unit.getPanelByte (loBoostByte) == 70; }, 15000));

    // The unit stops taking reports: a keep-alive blocks in the write.
    fake.setWritesBlock (node.path, true);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return fake.getNumBlockedWrites (node.path) == 1; }));

    // The user asks for the unit's own settings back; the one-off frame that carries
    // them is queued, and a long run of keep-alives follows it.
    p.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::revertHardwareSettings));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return p.getHidBridge()->getState() == HRNqHidBridge::steady; }));
    const auto framesAtRevert = node.getFramesRead();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return node.getFramesRead() >= framesAtRevert + 5 * 8; }, 10000));

    // The unit takes reports again: it gets the frame, and the registry follows it.
    fake.setWritesBlock (node.path, false);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return unit.getPanelByte (loBoostByte) == 40; }));
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return std::abs (registry.getParamValue (loBoost) - 4.0f) < 1.0e-5f; }));

    // The unit's later frames show the same; nothing takes the old values back.
    const auto framesAfter = node.getFramesRead();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return node.getFramesRead() >= framesAfter + 20; }));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (unit.getPanelByte (loBoostByte), 40);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 4.0f);
}
} // namespace
