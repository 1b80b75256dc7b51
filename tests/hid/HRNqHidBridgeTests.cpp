#include <gtest/gtest.h>

#include "FakeHidClock.h"
#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "SimulatedHidBus.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidBridge.h"
#include "hid/HRNqHidFrame.h"

using namespace ParamData;

namespace
{
using Frame = std::array<char, 64>;

/** A bridge on a real processor's registry; the test plays the HID thread and
    moves the link's clock by hand. */
struct BridgeTest : testing::Test
{
    struct Answer
    {
        int size = -1;
        Frame bytes {};

        bool sent() const { return size == 64; }
        juce::uint8 operator[] (int i) const { return (juce::uint8) bytes[(size_t) i]; }
        bool isKeepAlive() const { return sent() && std::all_of (bytes.begin(), bytes.end(), [] (char c) { return c == 0; }); }
    };

    SimulatedHidBus bus;   // keeps the processor's device layer off the machine's USB
    qvtest::FakeHidClock clock;
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    SimulatedHidUnit unit { 0x0A0B0C0D, 0x12 };
    std::unique_ptr<HRNqHidBridge> bridge;

    BridgeTest()
    {
        // The processor's own claiming stays idle; this bridge is driven by hand.
        registry.setNonAutomatableParamValue (nullptr, shouldBeConnected, false);
        bridge = std::make_unique<HRNqHidBridge> (processor, registry);
    }

    static Frame frameOf (const SimulatedHidUnit& u)
    {
        Frame f;
        const auto bytes = u.getFrame();
        std::memcpy (f.data(), bytes.data(), f.size());
        return f;
    }

    Answer receive (Frame frame, int length = 64)
    {
        std::array<char, juce::HidDevice::maxReportSize> out {};
        char* outBuffer = out.data();
        Answer a;
        bridge->hidDeviceReceiveCallback (frame.data(), length, outBuffer, a.size);
        std::memcpy (a.bytes.data(), out.data(), a.bytes.size());
        return a;
    }

    /** The unit sends its frame and takes what the bridge answers. */
    Answer exchange()
    {
        auto a = receive (frameOf (unit));

        if (a.sent())
            unit.receiveReport (reinterpret_cast<const juce::uint8*> (a.bytes.data()), 64);

        return a;
    }

    /** Delivers what the bridge posted to the message thread (its timers are not due yet). */
    static void deliver() { ASSERT_TRUE (qvtest::deliverPostedMessages()); }

    /** Connected, first frame kept, every value sent and echoed. */
    void startSteady()
    {
        bridge->hidConnectionCallback (true);
        exchange();
        exchange();
        exchange();
        deliver();
        ASSERT_EQ (bridge->getState(), HRNqHidBridge::steady);
    }

    juce::var value (int id) const { return registry.getNonAutomatableParamValue (id); }
};

//==============================================================================
TEST_F (BridgeTest, AConnectionSetsTheUnitToThePluginsValues)
{
    registry.setParamValue (nullptr, engage, 0.0f);
    registry.setParamValue (nullptr, loBoost, 3.2f);
    registry.setParamValue (nullptr, gain, -2.0f);
    registry.setParamValue (nullptr, hiCutKHz, 2.0f);
    unit.setPanelByte (HRNqHidFrame::offsetOf (loBoost), 90);
    unit.setPanelByte (30, 0x77);   // a byte nobody interprets
    const auto unitFrame = frameOf (unit);

    bridge->hidConnectionCallback (true);
    deliver();
    EXPECT_TRUE ((bool) value (isConnected));

    // The first frame is only kept; with newer firmware a keep-alive goes out,
    // since nothing was ever sent.
    const auto first = exchange();
    EXPECT_TRUE (first.isKeepAlive());
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::sendingAll);
    deliver();
    EXPECT_DOUBLE_EQ ((double) value (firmwareVersion), (double) 1.2f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 3.2f);   // the unit's own 9.0 is not taken

    // The second is answered with every value, on the unit's own bytes.
    const auto second = exchange();
    ASSERT_TRUE (second.sent());
    EXPECT_EQ (second[0], 6);
    EXPECT_EQ (second[4], 0xFF);

    for (int i : { 1, 2, 3, 5, 9, 30, 63 })
        EXPECT_EQ (second.bytes[(size_t) i], unitFrame[(size_t) i]) << "byte " << i;

    EXPECT_EQ (second[11] & HRNqHidFrame::engageBit, 0);
    EXPECT_EQ (second[12], 32);
    EXPECT_EQ (second[17], 60);
    EXPECT_EQ (second[20], 2);
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::steady);

    // The unit shows them now: nothing more to say.
    const auto third = exchange();
    EXPECT_FALSE (third.sent());
    deliver();
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 3.2f);
    EXPECT_EQ (unit.getPanelByte (12), 32);
}

TEST_F (BridgeTest, KeepAliveFramesOnlyForNewerFirmwareAndOnlyWhenNothingElseWentOut)
{
    startSteady();

    // Frames 60 ms apart with nothing to send: every second one is answered by a keep-alive.
    std::vector<bool> keepAlives;

    for (int i = 0; i < 6; ++i)
    {
        clock.advance (60);
        unit.setLevel (0, (juce::int16) i);   // a changing frame, as a unit with meters sends
        keepAlives.push_back (exchange().isKeepAlive());
    }

    EXPECT_EQ (keepAlives, (std::vector<bool> { false, true, false, true, false, true }));

    // While control frames go out, no keep-alive is needed.
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (60);
        registry.setParamValue (nullptr, thd, (float) i + 1.0f);
        const auto a = exchange();
        EXPECT_TRUE (a.sent() && ! a.isKeepAlive());
    }
}

TEST_F (BridgeTest, OlderFirmwareGetsNoKeepAliveAndNoKnobQuantisingBit)
{
    unit.setPanelByte (HRNqHidFrame::firmwareOffset, 0x11);
    unit.setFlags (HRNqHidFrame::quantizeKnobsBit, true);
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, false);
    startSteady();

    EXPECT_DOUBLE_EQ ((double) value (firmwareVersion), (double) 1.1f);
    EXPECT_NE (unit.getPanelByte (11) & HRNqHidFrame::quantizeKnobsBit, 0);   // not written
    EXPECT_FALSE ((bool) value (quantizeKnobs));                            // not read

    for (int i = 0; i < 5; ++i)
    {
        clock.advance (500);
        unit.setLevel (1, (juce::int16) i);
        EXPECT_FALSE (exchange().sent());
    }

    unit.setFlags (HRNqHidFrame::quantizeKnobsBit, false);
    exchange();
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    EXPECT_FALSE (exchange().sent());
    deliver();
    EXPECT_TRUE ((bool) value (quantizeKnobs));
}

TEST_F (BridgeTest, FrontPanelMetersAndFlagsReachTheRegistryWithinTheirRanges)
{
    qvtest::RecordingParamListener host;
    registry.addParamListener (&host, loCut, juce::QvParamsManager::registerSilently);
    startSteady();

    unit.setPanelByte (HRNqHidFrame::offsetOf (loCut), 45);
    unit.setPanelByte (HRNqHidFrame::offsetOf (loBoost), 200);     // beyond the knob
    unit.setPanelByte (HRNqHidFrame::offsetOf (loHz), 255);        // beyond the last choice
    unit.setPanelByte (HRNqHidFrame::offsetOf (hiCut), 99);
    unit.setPanelByte (HRNqHidFrame::offsetOf (gain), 250);
    unit.setFlags (HRNqHidFrame::limitedEditionBit | HRNqHidFrame::quantizeKnobsBit, true);
    unit.setFlags (HRNqHidFrame::engageBit, false);
    unit.setLevel (0, -200);
    unit.setLevel (1, -35);
    unit.setLevel (2, 12);
    unit.setLevel (3, 0);
    EXPECT_FALSE (exchange().sent());
    deliver();

    EXPECT_FLOAT_EQ (registry.getParamValue (loCut), 4.5f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 10.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loHz), 3.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (hiCut), 10.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 8.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (engage), 0.0f);
    EXPECT_EQ (host.countGestures (loCut, true), 1);

    EXPECT_DOUBLE_EQ ((double) value (hardwareInLevelL), (double) -20.0f);
    EXPECT_DOUBLE_EQ ((double) value (hardwareInLevelR), (double) -3.5f);
    EXPECT_DOUBLE_EQ ((double) value (hardwareOutLevelL), (double) 1.2f);
    EXPECT_DOUBLE_EQ ((double) value (hardwareOutLevelR), 0.0);
    EXPECT_TRUE ((bool) value (limitedEdition));
    EXPECT_TRUE (value (quantizeKnobs).isDouble());
    EXPECT_EQ ((double) value (quantizeKnobs), 1.0);

    registry.removeParamListener (&host, loCut);
}

TEST_F (BridgeTest, AnUnchangedFrameIsNotReadButWaitingValuesStillGoOut)
{
    startSteady();
    unit.setLevel (0, -60);
    unit.setPanelByte (40, 0x42);
    exchange();
    deliver();
    ASSERT_DOUBLE_EQ ((double) value (hardwareInLevelL), (double) -6.0f);

    // Had the same frame been read again, the meter would show -6 dB again.
    registry.setNonAutomatableParamValue (nullptr, hardwareInLevelL, -50.0);
    const auto unchanged = frameOf (unit);
    EXPECT_FALSE (receive (unchanged).sent());
    deliver();
    EXPECT_DOUBLE_EQ ((double) value (hardwareInLevelL), -50.0);

    // A digital-only change still makes one frame of the unit's own bytes.
    registry.setParamValue (nullptr, thd, 40.0f);
    const auto a = receive (unchanged);
    ASSERT_TRUE (a.sent());

    for (int i = 0; i < 64; ++i)
    {
        const auto expected = i == 0 ? (char) 6 : (i == 4 ? (char) 0xFF : unchanged[(size_t) i]);
        EXPECT_EQ (a.bytes[(size_t) i], expected) << "byte " << i;
    }

    EXPECT_FALSE (receive (unchanged).sent());
}

TEST_F (BridgeTest, RevertSendsTheUnitTheFrameItConnectedWith)
{
    unit.setPanelByte (HRNqHidFrame::offsetOf (loBoost), 40);
    unit.setPanelByte (HRNqHidFrame::offsetOf (hiCutKHz), 1);
    const auto initial = frameOf (unit);
    qvtest::RecordingParamListener host;
    registry.addParamListener (&host, loBoost, juce::QvParamsManager::registerSilently);

    EXPECT_FALSE (bridge->revertHardwareSettings());   // nothing to go back to yet
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::waitingForFirstFrame);

    startSteady();
    EXPECT_EQ (unit.getPanelByte (HRNqHidFrame::offsetOf (loBoost)), 0);   // set to the plug-in's values

    ASSERT_TRUE (bridge->revertHardwareSettings());
    const auto revert = exchange();
    ASSERT_TRUE (revert.sent());

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (revert.bytes[(size_t) i], i == 0 ? (char) 6 : initial[(size_t) i]) << "byte " << i;   // byte 4 is the unit's own

    EXPECT_EQ (bridge->getState(), HRNqHidBridge::settlingRevert);
    deliver();
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 4.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (hiCutKHz), 1.0f);
    EXPECT_EQ (host.countGestures (loBoost, true), 1);

    EXPECT_FALSE (exchange().sent());
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::steady);
    EXPECT_FALSE (exchange().sent());   // the unit shows what the registry now holds
    registry.removeParamListener (&host, loBoost);
}

TEST_F (BridgeTest, AResetBeforeTheFirstFrameStillKeepsThatFrameForARevert)
{
    unit.setPanelByte (HRNqHidFrame::offsetOf (hiBoost), 70);
    const auto initial = frameOf (unit);

    bridge->hidConnectionCallback (true);
    bridge->beginLoadingPreset();
    registry.setParamValue (nullptr, hiBoost, 2.0f);
    bridge->endLoadingPreset();
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::sendingAllAfterPreset);

    exchange();                         // kept, whatever was asked meanwhile
    EXPECT_TRUE (bridge->hasInitialFrame());
    const auto all = exchange();        // then every value
    ASSERT_TRUE (all.sent());
    EXPECT_EQ (all[HRNqHidFrame::offsetOf (hiBoost)], 20);
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::steady);

    ASSERT_TRUE (bridge->revertHardwareSettings());
    const auto revert = exchange();
    EXPECT_EQ (revert[HRNqHidFrame::offsetOf (hiBoost)], 70);
    EXPECT_EQ (revert[HRNqHidFrame::serialNumberLowOffset], (juce::uint8) initial[4]);
}

TEST_F (BridgeTest, APresetIsSentWholeAfterItWasApplied)
{
    startSteady();
    deliver();
    ASSERT_TRUE ((bool) value (isConnected));

    // Dirty before the preset: it becomes pending without going out.
    registry.setParamValue (nullptr, loCut, 1.4f);
    bridge->beginLoadingPreset();
    EXPECT_FALSE (bridge->getHardwareParameter (loCut).isDirty());
    EXPECT_EQ (bridge->getHardwareParameter (loCut).getPendingValue(), 14);

    // Frames are ignored while the preset is applied, front-panel changes included.
    registry.setParamValue (nullptr, loBoost, 5.0f);
    registry.setParamValue (nullptr, hiCut, 7.9f);
    unit.setPanelByte (HRNqHidFrame::offsetOf (gain), 90);
    EXPECT_FALSE (exchange().sent());
    deliver();
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 0.0f);

    bridge->endLoadingPreset();
    const auto a = exchange();
    ASSERT_TRUE (a.sent());
    EXPECT_EQ (a[HRNqHidFrame::offsetOf (loBoost)], 50);
    EXPECT_EQ (a[HRNqHidFrame::offsetOf (hiCut)], 22);
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::steady);
}

TEST_F (BridgeTest, PresetStepsOutsideAConnectionChangeNothingElse)
{
    // Not connected: only the state changes, and what is dirty stays dirty.
    bridge->beginLoadingPreset();
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::loadingPreset);
    EXPECT_TRUE (bridge->getHardwareParameter (loBoost).isDirty());

    // A unit lost while a preset is applied: the late end of the preset does not revive the bridge.
    bridge->endLoadingPreset();
    startSteady();
    bridge->beginLoadingPreset();
    bridge->hidConnectionCallback (false);
    bridge->endLoadingPreset();
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::waitingForFirstFrame);
    EXPECT_FALSE (bridge->revertHardwareSettings());
}

TEST_F (BridgeTest, ShortReportsAreDroppedWhole)
{
    bridge->hidConnectionCallback (true);
    auto f = frameOf (unit);

    for (int length : { 0, 1, 8, 63 })
    {
        const auto a = receive (f, length);
        EXPECT_EQ (a.size, -1) << length;
        EXPECT_FALSE (bridge->hasInitialFrame());
    }

    registry.setNonAutomatableParamValue (nullptr, hardwareOutLevelR, -7.0);
    unit.setLevel (3, 100);
    f = frameOf (unit);
    bridge->readHidFrame (f.data(), 20);
    deliver();
    EXPECT_DOUBLE_EQ ((double) value (hardwareOutLevelR), -7.0);
}

TEST_F (BridgeTest, LosingTheUnitClearsTheConnectionAndRestartsClaiming)
{
    startSteady();
    unit.setLevel (0, -30);
    exchange();
    deliver();
    processor.stopTimer();

    bridge->hidConnectionCallback (false);
    deliver();
    EXPECT_EQ (bridge->getState(), HRNqHidBridge::waitingForFirstFrame);
    EXPECT_FALSE ((bool) value (isConnected));
    EXPECT_DOUBLE_EQ ((double) value (hardwareInLevelL), -100.0);
    EXPECT_TRUE (processor.isTimerRunning());
}
} // namespace
