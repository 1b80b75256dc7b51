#include <gtest/gtest.h>

#include "CallTrap.h"
#include "MessageLoop.h"
#include "TimerMark.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"
#include "hid/HRNqHidFrame.h"

using namespace ParamData;
using qvtest::RecordingParamListener;

namespace
{
/** Stands where the host stands: hears what the parameters report. */
struct HostSide : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float value) override   { values.emplace_back (index, value); }
    void parameterGestureChanged (int index, bool starting) override { gestures.emplace_back (index, starting); }

    std::vector<std::pair<int, float>> values;
    std::vector<std::pair<int, bool>> gestures;
};

struct HostParameters : ::testing::Test
{
    void SetUp() override
    {
        for (auto* p : processor.getParameters())
            p->addListener (&host);
    }

    void TearDown() override
    {
        for (auto* p : processor.getParameters())
            p->removeListener (&host);
    }

    juce::AudioProcessorParameter& param (int id) { return *processor.getParameters()[id]; }

    /** Lets the hand-off look at its clients once more, and delivers what that posted. */
    static void letTheHandOffLookAgain()
    {
        ASSERT_TRUE (qvtest::letTimersRun (2 * juce::QvMessageThreadHandOff::intervalMs));
        ASSERT_TRUE (qvtest::deliverPostedMessages());
    }

    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    HostSide host;
};

TEST_F (HostParameters, HostSeesNineteenParametersInIdOrder)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), numParams);

    for (int id = 0; id < numParams; ++id)
    {
        EXPECT_EQ (params[id]->getParameterIndex(), id);
        EXPECT_EQ (params[id]->getName (4), juce::String (paramName[id]));   // never shortened
        EXPECT_EQ (params[id]->isMetaParameter(), id == snapshot);
        EXPECT_EQ (params[id]->getLabel(), "");
        EXPECT_EQ (params[id]->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (params[id]->getVersionHint(), versionHints[id]);
    }

    EXPECT_TRUE (param (engage).isBoolean());
    EXPECT_TRUE (param (hpfSlope).isDiscrete());
    EXPECT_EQ (param (hiBoostKHz).getNumSteps(), 10);
    EXPECT_FLOAT_EQ (param (engage).getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (param (lpfFrequency).getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (param (gain).getDefaultValue(), 0.5f);
}

TEST_F (HostParameters, TextConversions)
{
    struct Case { int id; float normalised; const char* text; };

    for (auto c : { Case { hpfFrequency, 0.0f, "20.00" }, Case { gain, 0.5f, "0.00" }, Case { snapshot, 1.0f, "32" },
                    Case { loHz, 0.4f, "30" }, Case { hpfSlope, 1.0f, "24db/oct" }, Case { engage, 0.0f, "OFF" },
                    Case { loBoost, 0.3f, "3.00" }, Case { hiCut, 0.33f, "3.30" }, Case { makeup, 0.0f, "-10.00" } })
        EXPECT_EQ (param (c.id).getText (c.normalised, 2), c.text) << paramName[c.id];

    struct Parse { int id; const char* text; float normalised; };

    for (auto c : { Parse { thd, "+ 12,5 dB", 0.125f }, Parse { gain, "", 0.5f }, Parse { hpfFrequency, "abc", 0.0f },
                    Parse { makeup, "-20", 0.0f }, Parse { makeup, "5", 0.75f },
                    Parse { hpfSlope, "24db/oct", 1.0f }, Parse { hpfSlope, "24 dB/oct", 0.0f },
                    Parse { engage, "ON", 1.0f }, Parse { snapshot, "17", 16.0f / 31.0f } })
        EXPECT_NEAR (param (c.id).getValueForText (c.text), c.normalised, 1e-6) << paramName[c.id] << " '" << c.text << "'";
}

TEST_F (HostParameters, HostWritesReachTheRegistryOnceOnTheMessageThread)
{
    RecordingParamListener watcher;
    registry.addParamListener (&watcher, loHz, juce::QvParamsManager::registerSilently);
    registry.addParamListener (&watcher, loBoost, juce::QvParamsManager::registerSilently);

    std::thread hostThread ([this]
    {
        param (loHz).setValue (0.4f);
        param (loHz).setValue (0.4f);
        param (loBoost).setValue (0.3f);
    });
    hostThread.join();

    EXPECT_TRUE (watcher.events.empty());   // nothing happens off the message thread
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! watcher.valuesOf (loHz).empty() && ! watcher.valuesOf (loBoost).empty(); }));
    letTheHandOffLookAgain();   // where a second delivery, which must not come, would be

    EXPECT_EQ (watcher.valuesOf (loHz).size(), 1u);
    EXPECT_FLOAT_EQ (registry.getParamValue (loHz), 1.0f);
    EXPECT_FLOAT_EQ (registry.getParamValue (loBoost), 3.0f);   // between two detents of a quantised knob

    // The host's own change is not reported back to the host.
    EXPECT_TRUE (host.values.empty());

    registry.removeParamListener (&watcher, loHz);
    registry.removeParamListener (&watcher, loBoost);
}

TEST_F (HostParameters, EveryHostValueReachesTheRegistryAndTheUnitAsTheTextTheHostShows)
{
    // A host writes any normalised value; what it then shows as text is what the
    // window holds and what the unit is sent, with no tenth lost to rounding.
    struct Knob { int id; double unitOffset; };

    for (auto knob : { Knob { loBoost, 0.0 }, Knob { loCut, 0.0 }, Knob { hiBoostCurve, 0.0 },
                       Knob { hiBoost, 0.0 }, Knob { gain, 8.0 } })
    {
        for (int k = 0; k <= 1000; ++k)
        {
            param (knob.id).setValue ((float) k / 1000.0f);
            registry.getHandOff().deliverAll();

            const auto text = param (knob.id).getText (param (knob.id).getValue(), 8);
            const auto held = registry.getParamValue (knob.id);

            ASSERT_EQ (juce::String ((double) held, 2), text) << paramName[knob.id] << " at " << k;
            ASSERT_EQ (HRNqHidFrame::toUnitValue (knob.id, held),
                       (int) std::lround ((text.getDoubleValue() + knob.unitOffset) * 10.0))
                << paramName[knob.id] << " at " << k << ": " << text;
        }
    }
}

TEST_F (HostParameters, HostWritesOnTheAudioThreadNeitherAllocateNorLock)
{
    // Host automation arrives on the audio thread: storing it may not allocate,
    // lock or post a message (posting takes the message queue's lock).
    if (! qvtest::ScopedCallTrap::isAvailable())
        GTEST_SKIP() << "the call trap is left out of sanitizer builds";

    RecordingParamListener watcher;

    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&watcher, id, juce::QvParamsManager::registerSilently);

    qvtest::TrappedCallCounts counts;

    std::thread audioThread ([&]
    {
        const qvtest::ScopedCallTrap trap;

        for (int block = 0; block < 100; ++block)
            for (int id = 0; id < numParams; ++id)
                if (id != snapshot)
                    param (id).setValue ((float) ((block * 7 + id) % 10) / 9.0f);

        counts = trap.getCounts();
    });
    audioThread.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.releases, 0);
    EXPECT_EQ (counts.locks, 0);

    // The message thread collects the newest value of each parameter: one change each.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return watcher.events.size() >= (size_t) numParams - 1; }));
    letTheHandOffLookAgain();

    for (int id = 0; id < numParams; ++id)
    {
        if (id == snapshot)
            continue;

        EXPECT_EQ (watcher.valuesOf (id).size(), 1u) << paramName[id];
        EXPECT_FLOAT_EQ (param (id).getValue(), (float) ((99 * 7 + id) % 10) / 9.0f) << paramName[id];
    }

    for (int id = 0; id < numParams; ++id)
        registry.removeParamListener (&watcher, id);
}

TEST_F (HostParameters, RegistryChangesReachTheHostSnappedWithGestures)
{
    registry.beginParamGesture (nullptr, gain);
    registry.setParamValue (nullptr, gain, 0.5f);
    registry.endParamGesture (nullptr, gain);

    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_EQ (host.values[0].first, gain);
    EXPECT_FLOAT_EQ (host.values[0].second, 0.53125f);   // the host keeps the finest value, not whole dB
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 0.5f);
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { gain, true }, { gain, false } }));

    // Reporting to the host does not start a round trip back into the registry.
    RecordingParamListener watcher;
    registry.addParamListener (&watcher, gain, juce::QvParamsManager::registerSilently);
    letTheHandOffLookAgain();
    EXPECT_TRUE (watcher.events.empty());
    registry.removeParamListener (&watcher, gain);
}
TEST_F (HostParameters, HostValuesThatAreNoNumberAreRefused)
{
    // A host that writes NaN or infinity changes nothing: not the registry, the
    // snapshot row, the saved state or what the host reads back.
    const float notNumbers[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };

    for (auto id : { gain, hpfFrequency, lpfFrequency, thd, makeup, loBoost, hpfSlope, engage })
    {
        for (auto bad : notNumbers)
        {
            SCOPED_TRACE (testing::Message() << paramName[id] << " given " << bad);
            auto& p = dynamic_cast<juce::QvDawParameter&> (param (id));
            const auto before = p.getValue();
            const auto registryBefore = registry.getParamValue (id);

            p.setValue (bad);
            qvtest::pumpUntil ([&] { return ! p.isDeliveryPending(); });

            EXPECT_EQ (p.getValue(), before);
            EXPECT_EQ (registry.getParamValue (id), registryBefore);
            EXPECT_EQ (registry.getPresetManager().snapshots[registry.getPresetManager().currentSnapshot][id], registryBefore);
            EXPECT_EQ (registry.getSavedState().snapshots[0][id], registryBefore);
        }
    }

    // A finite value still arrives.
    param (gain).setValue (0.75f);
    qvtest::pumpUntil ([&] { return registry.getParamValue (gain) == 4.0f; });
    EXPECT_FLOAT_EQ (registry.getParamValue (gain), 4.0f);
}

TEST_F (HostParameters, HostValuesSelectTheChoiceTheHostShows)
{
    // A host value between two choices selects the one the host prints; switches
    // and the snapshot selector likewise. Continuous values arrive on the finest
    // step the plug-in holds, which is the value the host prints.
    struct Case { int id; float normalised; float expectedPhysical; };
    const Case cases[] = {
        { loHz, 0.5f, 2.0f },            // halves go up
        { loHz, 0.49f, 1.0f },
        { hiBoostKHz, 0.3f, 3.0f },      // 2.7 of 0..9
        { hpfSlope, 0.6f, 1.0f },
        { hpfSlope, 0.4f, 0.0f },
        { engage, 0.7f, 1.0f },
        { hpfEngage, 0.3f, 0.0f },
        { gain, 0.53f, 0.5f },           // 0.48 dB, on a knob of 0.1 dB steps
        { thd, 0.1234f, 12.3f },
        { snapshot, 0.51f, 16.0f },      // 15.81 of 0..31
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << paramName[c.id] << " at " << c.normalised);
        auto& p = param (c.id);
        p.setValue (c.normalised);
        qvtest::pumpUntil ([&] { return ! dynamic_cast<juce::QvDawParameter&> (p).isDeliveryPending(); });

        EXPECT_NEAR (registry.getParamValue (c.id), c.expectedPhysical, 1e-4f);

        if (auto* choice = dynamic_cast<juce::QvDawParameterChoice*> (&p))
            EXPECT_EQ (choice->getChoices()[(int) registry.getParamValue (c.id)], p.getText (c.normalised, 100));
    }
}
} // namespace
