/*
 * Pins down the numeric rules behind the parameters: where a knob may rest, how a position maps to
 * 0..1 and back, which choice a stored value selects and what a new registry holds. The earlier
 * tests call static functions of HRNqParamsManager and need no processor. The last three build an
 * HRNqPluginInstance, because they compare the tables with live host parameters and registry
 * values. Many expected numbers are literals, so a changed table entry, limit or default has to be
 * changed here as well.
 */
#include <gtest/gtest.h>

#include "core/HRNqPluginInstance.h"

using namespace ParamData;

namespace
{
struct SnapCase
{
    int id;
    // Selects the layout of the same knob: hiCut uses table B when true and table C when false,
    // while gain steps by 1 or by 0.1.
    bool quantize;
    // May lie outside the knob's travel. For loBoost, 10.7 has to come back as 10.0 and -1.0 as
    // 0.0.
    double position;
    double expected;
};

class KnobSnapping : public ::testing::TestWithParam<SnapCase> {};

TEST_P (KnobSnapping, LandsOnTheNearestTablePosition)
{
    const auto c = GetParam();
    const auto range = HRNqParamsManager::getQuantizedRangeForId (c.id, c.quantize);
    // Positions such as 1.4 have no exact double form, so the comparison allows a tiny error that
    // is far below the smallest step.
    EXPECT_NEAR (range.snapToLegalValue (c.position), c.expected, 1e-12) << "position " << c.position;
}

// The nearer entry wins: 1.0 is 0.2 away from 0.8 but 0.4 away from 1.4, so it lands on 0.8. Ties
// go up, both in a table (1.1 gives 1.4) and on a regular grid (gain 0.5 gives 1.0).
INSTANTIATE_TEST_SUITE_P (Tables, KnobSnapping, ::testing::Values (
    SnapCase { loBoost, true, 1.0, 0.8 },
    SnapCase { loBoost, true, 1.1, 1.4 },      // exactly between two entries: the upper one
    SnapCase { loBoost, true, 10.7, 10.0 },
    SnapCase { loBoost, true, -1.0, 0.0 },
    SnapCase { hiBoost, true, 5.2, 5.0 },
    SnapCase { hiCut, true, 7.6, 7.4 },        // table B
    SnapCase { hiCut, false, 7.85, 7.9 },      // table C
    SnapCase { hiCut, false, 2.4, 2.5 },
    SnapCase { loCut, false, 3.14, 3.1 },      // free knobs step by 0.1
    SnapCase { gain, true, 0.5, 1.0 },
    SnapCase { gain, false, 0.56, 0.6 }),
    [] (const ::testing::TestParamInfo<SnapCase>& info)
    {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. Filtering removes spaces and punctuation, and the index keeps several rows
        // for one knob apart.
        auto name = juce::String (paramName[info.param.id]).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                  + (info.param.quantize ? "_quantised_" : "_free_") + juce::String (info.index);
        return name.toStdString();
    });

TEST (ParamTables, PositionTableConversionsAgree)
{
    const auto tableC = HRNqParamsManager::getQuantizedRangeForId (hiCut, false);
    // Half travel is position 5.0, but the result is snapped to a table entry as well, hence 5.1.
    EXPECT_NEAR (tableC.convertFrom0to1 (0.5), 5.1, 1e-12);

    const auto tableA = HRNqParamsManager::getQuantizedRangeForId (loBoost, true);
    // Both directions snap. 0.333 means position 3.33 and lands on 3.2; going back, 3.3 is first
    // moved to 3.2 and then divided by 10, giving 0.32.
    EXPECT_NEAR (tableA.convertFrom0to1 (0.333), 3.2, 1e-12);
    EXPECT_NEAR (tableA.convertTo0to1 (3.3), 0.32, 1e-12);
    EXPECT_NEAR (tableA.convertFrom0to1 (1.5), 10.0, 1e-12);   // clamped to the range first

    // Every table entry survives the round trip through normalised form.
    for (auto entry : knobTableB)
    {
        const auto range = HRNqParamsManager::getQuantizedRangeForId (hiCut, true);
        // Table entries are stored in tenths, so they are divided by 10.0 to get positions. An
        // entry that came back as its neighbour would make a knob move merely by being saved and
        // restored.
        EXPECT_NEAR (range.convertFrom0to1 (range.convertTo0to1 (entry / 10.0)), entry / 10.0, 1e-12);
    }
}

TEST (ParamTables, PlainRanges)
{
    struct Case { int id; double start, end, interval; };

    // The comparisons below are exact, so the float constants matter: 0.1f widened to double is
    // not the same number as 0.1. An interval of 0 means that the range itself does no stepping.
    for (auto c : { Case { gain, -8, 8, 1 }, Case { hpfFrequency, 20, 250, (double) 0.1f },
                    Case { lpfFrequency, 1000, 20000, (double) 0.01f }, Case { thd, 0, 100, 0.1 },
                    Case { makeup, -10, 10, 0.1 }, Case { loHz, 0, 1, 0 }, Case { snapshot, 0, 1, 0 } })
    {
        const auto r = HRNqParamsManager::getQuantizedRangeForId (c.id, true);
        EXPECT_EQ (r.start, c.start) << c.id;
        EXPECT_EQ (r.end, c.end) << c.id;
        EXPECT_EQ (r.interval, c.interval) << c.id;
    }
}

TEST (ParamTables, ChoiceValueLookups)
{
    struct Case { int id; float value; int expected; };

    // Values between two choices go to the nearer one: 23999 lies just below 24000, the midpoint
    // of 20 and 28 kHz, and so gives index 8 rather than 9. The snapshot rows return one more than
    // the value, so 31 gives 32, while the frequency rows count from zero.
    for (auto c : { Case { loHz, 24.9f, 0 }, Case { loHz, 25.0f, 1 }, Case { loHz, 60.0f, 2 }, Case { loHz, 100.0f, 3 },
                    Case { hiBoostKHz, 3000.0f, 0 }, Case { hiBoostKHz, 10000.0f, 5 }, Case { hiBoostKHz, 23999.0f, 8 },
                    Case { hiBoostKHz, 28000.0f, 9 }, Case { hiCutKHz, 7499.0f, 0 }, Case { hiCutKHz, 10000.0f, 1 },
                    Case { hiCutKHz, 20000.0f, 2 }, Case { snapshot, 0.0f, 1 }, Case { snapshot, 31.0f, 32 },
                    Case { engage, 0.5f, 0 }, Case { engage, 1.5f, 1 }, Case { hpfSlope, 1.0f, 0 } })
        EXPECT_EQ (HRNqParamsManager::getIdFromChoiceValue (c.id, c.value), c.expected) << c.id << " " << c.value;
}

TEST (ParamTables, ChoiceTexts)
{
    // loCut is a continuous knob, yet asking for its choices gives two filler texts instead of an
    // empty list.
    EXPECT_EQ (HRNqParamsManager::getChoicesForId (loCut), juce::StringArray ({ "CHOICE 1", "CHOICE 2" }));
    EXPECT_EQ (HRNqParamsManager::getChoicesForId (hiBoostKHz).joinIntoString (","), "3,4,5,6,8,10,12,16,20,28");
    EXPECT_EQ (HRNqParamsManager::getChoicesForId (snapshot).size(), 32);
    EXPECT_EQ (HRNqParamsManager::getChoicesForId (snapshot)[31], "32");
    EXPECT_EQ (HRNqParamsManager::getChoicesForId (lpfSlope)[1], "24db/oct");
}

TEST (ParamTables, ValueLimitsAgreeWithTheHostParameters)
{
    // Files are checked against these limits, so they must be the ranges the host works in.
    HRNqPluginInstance processor;

    for (int id = 0; id < numParams; ++id)
    {
        // The limits are read from the parameter object registered with the host. A null cast ends
        // the whole test here, since the lines below dereference the pointer.
        auto* p = dynamic_cast<juce::QvDawParameter*> (processor.getParamsManager().getHostParameter (id));
        ASSERT_NE (p, nullptr) << id;
        EXPECT_DOUBLE_EQ (p->getRange().start, (double) paramMinimum[id]) << paramName[id];
        EXPECT_DOUBLE_EQ (p->getRange().end, (double) paramMaximum[id]) << paramName[id];
        // A default outside its limits could not be held by the host parameter, so both sides are
        // checked.
        EXPECT_LE (snapshotRowDefaults[id], paramMaximum[id]) << paramName[id];
        EXPECT_GE (snapshotRowDefaults[id], paramMinimum[id]) << paramName[id];
    }
}

TEST (ParamTables, FreshRegistryHoldsTheDefaults)
{
    HRNqPluginInstance processor;
    auto& registry = processor.getParamsManager();

    ASSERT_EQ (registry.getNumParams(), numParams);
    ASSERT_EQ (registry.getNumNonAutomatableParams(), numNonAutomatableParams);

    // Reads the values before any setter has run, so this sees only what construction put there.
    for (int id = 0; id < numParams; ++id)
        EXPECT_FLOAT_EQ (registry.getParamValue (id), snapshotRowDefaults[id]) << paramName[id];

    EXPECT_TRUE ((bool) registry.getNonAutomatableParamValue (hintsVisible));
    // A juce::var converts silently between number types, so comparing values alone would miss a
    // default stored with another type. The isInt and isInt64 checks hold the type itself.
    EXPECT_TRUE (registry.getNonAutomatableParamValue (snapshotsSettingsWindowOpen).isInt());
    EXPECT_EQ ((int) registry.getNonAutomatableParamValue (snapshotsSettingsWindowOpen), -1);
    EXPECT_EQ ((int) registry.getNonAutomatableParamValue (mouseOverParam), 0x80000);
    EXPECT_TRUE (registry.getNonAutomatableParamValue (connectedDevSn).isInt64());
    EXPECT_EQ (registry.getNonAutomatableParamValue (selectedPreset).toString(), "Default");
    EXPECT_EQ (registry.getNonAutomatableParamValue (handleXYQDragHiBoost).size(), 3);
    EXPECT_DOUBLE_EQ ((double) registry.getNonAutomatableParamValue (analyserZoom), -90.0);
    EXPECT_TRUE ((bool) registry.getNonAutomatableParamValue (snapshotHpfEngage));
    // RangeFollowsKnobQuantising relies on this default: it expects the fine gain step before it
    // switches quantising on.
    EXPECT_FALSE ((bool) registry.getNonAutomatableParamValue (quantizeKnobs));
}

TEST (ParamTables, RangeFollowsKnobQuantising)
{
    HRNqPluginInstance processor;
    auto& registry = processor.getParamsManager();

    EXPECT_DOUBLE_EQ (registry.getRangeForId (gain).interval, 0.1);
    // The registry's range depends on this setting at the time of the call. No messages need to be
    // delivered in between, and a range fetched earlier is a separate result that has to be
    // fetched again.
    registry.setNonAutomatableParamValue (nullptr, quantizeKnobs, true);
    EXPECT_DOUBLE_EQ (registry.getRangeForId (gain).interval, 1.0);

    // The host parameter keeps the finest steps whatever the window's knobs do.
    auto* hostGain = dynamic_cast<juce::QvDawParameter*> (registry.getHostParameter (gain));
    ASSERT_NE (hostGain, nullptr);
    EXPECT_DOUBLE_EQ (hostGain->getRange().interval, 0.1);
}
} // namespace
