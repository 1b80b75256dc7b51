#include <gtest/gtest.h>

#include "FakeHidClock.h"
#include "RecordingListeners.h"
#include "SimulatedHidBus.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidBridge.h"

using namespace ParamData;

namespace
{
using Frame = std::array<char, 64>;
using juce::HidAutomatableParameter;

/** Hardware parameters on a real registry, driven by hand: the test plays the
    HID thread, fires the timers itself and never runs the message loop, so
    nothing happens that the test did not ask for. */
struct HardwareParameterTest : testing::Test
{
    SimulatedHidBus bus;   // keeps the processor's device layer off the machine's USB
    qvtest::FakeHidClock clock;
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    qvtest::RecordingParamListener host;
    std::vector<std::unique_ptr<HidAutomatableParameter>> made;

    HardwareParameterTest()
    {
        for (int id = 0; id < numParams; ++id)
            registry.addParamListener (&host, id, juce::QvParamsManager::registerSilently);
    }

    ~HardwareParameterTest() override
    {
        for (auto& p : made)
            registry.removeParamListener (p.get(), p->getId());

        made.clear();

        for (int id = 0; id < numParams; ++id)
            registry.removeParamListener (&host, id);
    }

    /** Made as the bridge makes them: registered, then initialised from the registry. */
    HidAutomatableParameter& make (int id)
    {
        made.push_back (std::make_unique<HidAutomatableParameter> (registry, id,
                                                                   HRNqHidBridge::getLambdaHidIntToFloat (id),
                                                                   HRNqHidBridge::getLambdaHidFloatToInt (id),
                                                                   HRNqHidBridge::getLambdaUpdateFrame (id)));
        registry.addParamListener (made.back().get(), id, juce::QvParamsManager::registerSilently);
        made.back()->paramInit (registry.getParamValue (id));
        return *made.back();
    }

    /** The next output frame, or nothing when the parameter had nothing to send. */
    std::optional<Frame> nextFrame (HidAutomatableParameter& p)
    {
        Frame f {};
        return p.shouldUpdate (f.data()) ? std::optional<Frame> (f) : std::nullopt;
    }

    /** The unit shows u; what it hands over reaches the registry at once. */
    static void unitShows (HidAutomatableParameter& p, int u)
    {
        p.checkAndSendHidChanges (u);
        p.handleUpdateNowIfNeeded();
    }
};

//==============================================================================
TEST_F (HardwareParameterTest, SendsTheNewestValueAndResendsEverySecondUntilTheUnitShowsIt)
{
    auto& p = make (loBoost);
    ASSERT_TRUE (nextFrame (p).has_value());   // the first frame after a connection carries every value
    unitShows (p, 0);

    registry.setParamValue (nullptr, loBoost, 3.2f);
    registry.setParamValue (nullptr, loBoost, 5.0f);
    auto frame = nextFrame (p);
    ASSERT_TRUE (frame.has_value());
    EXPECT_EQ (frame->at (12), 50);   // only the second of two changes between frames
    EXPECT_EQ (p.getPendingValue(), 50);
    EXPECT_TRUE (p.isTimerRunning (HidAutomatableParameter::confirmationTimer));
    EXPECT_FALSE (nextFrame (p).has_value());

    // The unit keeps showing its old value: the value goes out again after each second.
    for (int second = 0; second < 3; ++second)
    {
        unitShows (p, 0);
        EXPECT_FALSE (nextFrame (p).has_value());
        p.timerCallback (HidAutomatableParameter::confirmationTimer);
        frame = nextFrame (p);
        ASSERT_TRUE (frame.has_value());
        EXPECT_EQ (frame->at (12), 50);
    }

    // A front-panel value arriving meanwhile is not taken.
    unitShows (p, 20);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 5.0f);

    // The echo confirms it, and the registry hears nothing of it.
    host.events.clear();
    unitShows (p, 50);
    EXPECT_EQ (p.getPendingValue(), -1);
    EXPECT_FALSE (p.isTimerRunning (HidAutomatableParameter::confirmationTimer));
    EXPECT_TRUE (host.events.empty());

    // Now the front panel is heard again.
    unitShows (p, 80);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 8.0f);
    EXPECT_EQ (host.valuesOf (loBoost), std::vector<float> { 8.0f });
}

TEST_F (HardwareParameterTest, AValueTheUnitAlreadyShowsIsClearedByTheTimerAndANewerOneIsKept)
{
    auto& p = make (gain);
    nextFrame (p);
    unitShows (p, 80);

    // 0 dB again: the frame carries it, no byte changes, so no echo will come.
    registry.setParamValue (nullptr, gain, 0.5f);
    registry.setParamValue (nullptr, gain, 0.0f);
    ASSERT_TRUE (nextFrame (p).has_value());
    unitShows (p, 80);
    EXPECT_EQ (p.getPendingValue(), 80);

    // A value set after that frame must survive the timer that clears the pending one.
    registry.setParamValue (nullptr, gain, 2.0f);
    p.timerCallback (HidAutomatableParameter::confirmationTimer);
    EXPECT_EQ (p.getPendingValue(), -1);
    EXPECT_FALSE (p.isTimerRunning (HidAutomatableParameter::confirmationTimer));

    auto frame = nextFrame (p);
    ASSERT_TRUE (frame.has_value());
    EXPECT_EQ ((juce::uint8) frame->at (17), 100);
}

TEST_F (HardwareParameterTest, FrontPanelChangesReachTheRegistryInsideAGestureThatEndsAfterAPause)
{
    auto& p = make (hiBoost);
    nextFrame (p);
    unitShows (p, 0);

    // Spacing of changes (ms) and the gesture timer each one leaves running (ms).
    struct { juce::int64 after; int unitValue; int gestureEndsIn; } steps[] = {
        { 0, 10, 300 },      // a single change: 300 ms
        { 200, 20, 600 },    // three times the spacing
        { 500, 30, 1000 },   // never later than 1000 ms
        { 20, 40, 100 },     // never sooner than 100 ms
        { 50, 50, 150 },
    };

    for (auto& s : steps)
    {
        clock.advance (s.after);
        unitShows (p, s.unitValue);
        EXPECT_EQ (p.getTimerInterval (HidAutomatableParameter::gestureTimer), s.gestureEndsIn) << s.unitValue;
        EXPECT_FLOAT_EQ (registry.getParamValue (hiBoost), (float) s.unitValue * 0.1f);
        EXPECT_EQ (registry.getGestureCount (hiBoost), 1);
    }

    EXPECT_EQ (host.countGestures (hiBoost, true), 1);
    EXPECT_EQ (host.valuesOf (hiBoost).size(), 5u);

    p.timerCallback (HidAutomatableParameter::gestureTimer);
    EXPECT_EQ (host.countGestures (hiBoost, false), 1);
    EXPECT_EQ (registry.getGestureCount (hiBoost), 0);
    EXPECT_FALSE (p.isTimerRunning (HidAutomatableParameter::gestureTimer));

    // A change from the registry is not taken for a change from the unit.
    registry.setParamValue (nullptr, hiBoost, 5.0f);
    EXPECT_EQ (host.countGestures (hiBoost, true), 1);
}

TEST_F (HardwareParameterTest, DestroyingAParameterWithItsGestureOpenEndsTheGesture)
{
    auto& p = make (loCut);
    nextFrame (p);
    unitShows (p, 0);
    unitShows (p, 40);
    ASSERT_TRUE (p.isGestureOpen());
    ASSERT_EQ (registry.getGestureCount (loCut), 1);

    registry.removeParamListener (&p, loCut);
    made.clear();

    EXPECT_EQ (registry.getGestureCount (loCut), 0);
    EXPECT_EQ (host.countGestures (loCut, false), 1);
}

TEST_F (HardwareParameterTest, DigitalParametersHaveNoByteAndClearThemselves)
{
    auto& p = make (thd);
    Frame before {};
    before.fill (0x11);
    auto frame = before;

    registry.setParamValue (nullptr, thd, 50.0f);
    EXPECT_TRUE (p.shouldUpdate (frame.data()));   // counts as a change, so a frame goes out
    EXPECT_EQ (frame, before);
    EXPECT_EQ (p.getPendingValue(), -1);

    p.timerCallback (HidAutomatableParameter::confirmationTimer);
    EXPECT_FALSE (p.isTimerRunning (HidAutomatableParameter::confirmationTimer));
    EXPECT_FALSE (p.isDirty());
}

TEST_F (HardwareParameterTest, KnobQuantisingTravelsAsANumberWithoutAGesture)
{
    auto toVar = HRNqHidBridge::getNonAutomatableLambdaHidIntToVar (quantizeKnobs);
    auto fromVar = HRNqHidBridge::getNonAutomatableLambdaHidVarToInt (quantizeKnobs);
    juce::HidNonAutomatableParameter q (registry, quantizeKnobs,
                                        [toVar] (int u) { return (bool) toVar (u) ? 1.0f : 0.0f; },
                                        [fromVar] (float v) { return fromVar (juce::var ((double) v)); },
                                        HRNqHidBridge::getNonAutomatableLambdaUpdateFrame (quantizeKnobs));
    qvtest::RecordingNonAutomatableListener window;
    registry.addNonAutomatableParamListener (&window, quantizeKnobs, juce::QvParamsManager::registerSilently);

    Frame f {};
    ASSERT_TRUE (q.shouldUpdate (f.data()));   // starts dirty with the registry's value (false)
    EXPECT_EQ (f[11], 0);
    q.checkAndSendHidChanges (0);

    // The same boolean twice makes one send; the number 1.0 after true is another.
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    ASSERT_TRUE (q.shouldUpdate (f.data()));
    EXPECT_EQ (f[11], 8);
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    EXPECT_FALSE (q.isDirty());
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, 1.0);
    EXPECT_TRUE (q.isDirty());
    q.shouldUpdate (f.data());
    q.checkAndSendHidChanges (8);

    // Switched off on the unit: the registry receives the number 0.0.
    window.events.clear();
    q.checkAndSendHidChanges (0);
    q.handleUpdateNowIfNeeded();
    ASSERT_EQ (window.events.size(), 1u);
    EXPECT_TRUE (window.events[0].second.isDouble());
    EXPECT_EQ ((double) window.events[0].second, 0.0);
    EXPECT_EQ (registry.getGestureCount (quantizeKnobs), 0);

    registry.removeNonAutomatableParamListener (&window, quantizeKnobs);
}
} // namespace
