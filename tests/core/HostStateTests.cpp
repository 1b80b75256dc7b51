/*
 * Pins down the stored form of the plug-in's state in both directions. createTree writes a content
 * of snapshot rows and settings as a tree, readChanges turns a tree into optional cells, and
 * applyTo lays the named ones over a content that already holds values. The round trip starts from
 * variedContent, while damaged or foreign trees are put together by hand with TreeBuilder. The
 * range rules for settings and the choice of the row to select are also tested directly, without a
 * tree.
 */
#include <gtest/gtest.h>

#include "core/HRNqHostState.h"

using namespace ParamData;

namespace
{
// NaN compares unequal even to itself, so the cases that use it expect a refusal or a fallback,
// never a NaN result.
const float nan = std::numeric_limits<float>::quiet_NaN();

/** A content with a different value in every cell and a non-default in every setting. */
HRNqHostState::Content variedContent()
{
    HRNqHostState::Content c;

    // (row * 7 + id) % 5 * 0.25 gives 0, 0.25, 0.5, 0.75 or 1 of the parameter's range: row 1, id
    // 0 gives 7 % 5 = 2, so half way. makeParamValueSafe then brings that onto a value the
    // parameter can hold, which the exact comparison after the round trip relies on. Its optional
    // is dereferenced unchecked, so the input has to be a finite number.
    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            c.snapshots[row][id] = *HRNqHostState::makeParamValueSafe (id, paramMinimum[id] + (row * 7 + id) % 5 * 0.25 * (paramMaximum[id] - paramMinimum[id]));

    // The selector is a cell of each row like any other parameter. With 5 in all of them, a load
    // has to end on row 5.
    for (auto& row : c.snapshots)
        row[snapshot] = 5.0f;

    // Defaults come first so that settings not named below still hold a value of their proper
    // type; the round trip compares types as well.
    for (int id = 0; id < numNonAutomatableParams; ++id)
        c.settings[id] = getNonAutomatableDefault (id);

    // Needs 37 bits, so a detour through a 32-bit int would change the number.
    c.settings[connectedDevSn] = (juce::int64) 0x123456789aLL;
    c.settings[shouldBeConnected] = false;
    c.settings[scaleFactor] = 1.5;
    c.settings[snapshotGain] = false;
    c.settings[analyserResolution] = 10;
    c.settings[analyserZoom] = -60.0;
    c.settings[analyserOnOff] = true;
    c.settings[quantizeKnobs] = true;
    c.settings[hintsVisible] = false;
    c.settings[selectedPreset] = "/presets/Mastering/Gentle Air.qvrp";
    // Session state from here on: set so that the round-trip test can tell that loading leaves
    // these at their defaults.
    c.settings[canUndo] = true;
    c.settings[isConnected] = true;
    c.settings[accessibilityCommand] = 5;
    return c;
}

TEST (HostStateFormat, TreeHasTheStoredShape)
{
    const auto content = variedContent();
    const auto tree = HRNqHostState::createTree (content);

    EXPECT_EQ (tree.getType().toString(), "HRNq_QV_1_0_6_BUILD");
    EXPECT_EQ (tree.getNumProperties(), 0);
    // 32 snapshot rows, then one child for the settings.
    ASSERT_EQ (tree.getNumChildren(), 33);

    for (int row = 0; row < numSnapshots; ++row)
    {
        const auto s = tree.getChild (row);
        ASSERT_EQ (s.getType().toString(), "SNAPSHOT");
        EXPECT_EQ ((int) s["SNAP_NO"], row);
        ASSERT_EQ (s.getNumChildren(), numParams);

        for (int id = 0; id < numParams; ++id)
        {
            const auto p = s.getChild (id);
            EXPECT_EQ (p.getType().toString(), "PARAM");
            // The order of the properties is part of the stored shape, so they are looked up by
            // index here and by name below.
            EXPECT_EQ (p.getPropertyName (0).toString(), "NAME");
            EXPECT_EQ (p.getPropertyName (1).toString(), "PARAM_ID");
            EXPECT_EQ (p.getPropertyName (2).toString(), "VALUE");
            EXPECT_EQ (p["NAME"].toString(), paramName[id]);
            EXPECT_EQ ((int) p["PARAM_ID"], id);
            // Cells are floats but are stored as doubles. Widening a float is exact, so the values
            // can be compared without a tolerance.
            EXPECT_TRUE (p["VALUE"].isDouble());
            EXPECT_EQ ((double) p["VALUE"], (double) content.snapshots[row][id]);
        }
    }

    const auto settings = tree.getChild (32);
    ASSERT_EQ (settings.getType().toString(), "SETTINGS");
    // Counts the settings that are written; adding one to them changes this number.
    ASSERT_EQ (settings.getNumChildren(), 44);

    juce::Array<int> ids;

    for (const auto& s : settings)
    {
        EXPECT_EQ (s.getType().toString(), "NA_PARAM");
        ids.add ((int) s["PARAM_ID"]);
        // getLast() is the id just added, so a name is checked against its own entry's id and not
        // against its position.
        EXPECT_EQ (s["NAME"].toString(), naParamName[ids.getLast()]);
    }

    // These ids get no entry, so a reader has to go by PARAM_ID: position and id cannot agree
    // throughout.
    for (int id : { 33, 34, 35, 36, 44, 46, 48, 49, 50, 51, 52, 53, 54 })
        EXPECT_FALSE (ids.contains (id)) << id;

    EXPECT_TRUE (settings.getChild (1)["VALUE"].isInt64());      // the serial number keeps its type
    EXPECT_TRUE (settings.getChild (3)["VALUE"].isDouble());
    EXPECT_TRUE (ids.contains (canUndo));                        // written, though never read back
}

TEST (HostStateFormat, WhatIsWrittenIsReadBackExceptSessionState)
{
    const auto saved = variedContent();
    const auto changes = HRNqHostState::readChanges (HRNqHostState::createTree (saved));
    ASSERT_TRUE (changes.has_value());

    HRNqHostState::Content loaded;
    // Row 9 differs from the saved 5, so a load that fails to select a row shows up.
    loaded.currentSnapshot = 9;

    for (int id = 0; id < numNonAutomatableParams; ++id)
        loaded.settings[id] = getNonAutomatableDefault (id);

    // Changes are laid over the live content; whatever they do not name keeps the value it had
    // before.
    changes->applyTo (loaded);

    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            ASSERT_EQ (loaded.snapshots[row][id], saved.snapshots[row][id]) << row << "/" << id;

    // The 5 comes from the selector cells that variedContent filled. saved.currentSnapshot was
    // never set and plays no part.
    EXPECT_EQ (loaded.currentSnapshot, 5);

    for (int id = 0; id < numNonAutomatableParams; ++id)
    {
        const bool restored = HRNqHostState::isSettingRead (id);
        // What is read is what is written, less five session settings. A new setting has to
        // satisfy this relation, or be added to the exceptions.
        EXPECT_EQ (restored, HRNqHostState::isSettingWritten (id) && id != isConnected && id != canUndo
                                 && id != canRedo && id != canPaste && id != accessibilityCommand) << naParamName[id];

        // A setting that is not restored must still hold the default it was given before the load.
        // The comparison includes the type, so an int 5 does not pass for a double 5.0.
        const auto& expected = restored ? saved.settings[id] : getNonAutomatableDefault (id);
        EXPECT_TRUE (loaded.settings[id].equalsWithSameType (expected)) << naParamName[id] << ": " << loaded.settings[id].toString();
    }
}

/** A state tree with one snapshot row, built by a test. */
struct TreeBuilder
{
    // The default root is the type createTree writes; other names serve to test which versions are
    // accepted.
    TreeBuilder (const char* rootType = "HRNq_QV_1_0_6_BUILD") : root (juce::Identifier (rootType)) {}

    static juce::ValueTree param (juce::var id, juce::var value)
    {
        juce::ValueTree p ("PARAM");

        // A void var leaves the property out altogether, which is how a test asks for a missing
        // PARAM_ID or VALUE. NAME is not set at all, as reading does not depend on it.
        if (! id.isVoid())
            p.setProperty ("PARAM_ID", id, nullptr);

        if (! value.isVoid())
            p.setProperty ("VALUE", value, nullptr);

        return p;
    }

    void setting (juce::var id, juce::var value)
    {
        // The first call creates the SETTINGS child and later calls add to it. A ValueTree is a
        // handle to shared data, so appending to this local copy changes the tree under root.
        auto settings = root.getChildWithName ("SETTINGS");

        if (! settings.isValid())
        {
            settings = juce::ValueTree ("SETTINGS");
            root.appendChild (settings, nullptr);
        }

        juce::ValueTree s ("NA_PARAM");

        if (! id.isVoid())
            s.setProperty ("PARAM_ID", id, nullptr);

        if (! value.isVoid())
            s.setProperty ("VALUE", value, nullptr);

        settings.appendChild (s, nullptr);
    }

    juce::ValueTree root;
};

TEST (HostStateFormat, ForeignOrOlderRoots)
{
    // An invalid tree, a higher version number and a foreign root type give no result at all,
    // which differs from a result that names no changes.
    EXPECT_FALSE (HRNqHostState::readChanges (juce::ValueTree()).has_value());
    EXPECT_FALSE (HRNqHostState::readChanges (juce::ValueTree ("HRNq_QV_1_0_7_BUILD")).has_value());
    EXPECT_FALSE (HRNqHostState::readChanges (juce::ValueTree ("QV_HRN_1_0_0_DEFAULT_PRESET_MEMORY")).has_value());

    // A lower version number is read. The row is the root's first child yet lands in row 2, so
    // SNAP_NO decides and not the position.
    TreeBuilder older ("HRNq_QV_0_9_0_BUILD");
    juce::ValueTree s ("SNAPSHOT");
    s.setProperty ("SNAP_NO", 2, nullptr);
    s.appendChild (TreeBuilder::param (gain, 3.0), nullptr);
    older.root.appendChild (s, nullptr);

    const auto changes = HRNqHostState::readChanges (older.root);
    ASSERT_TRUE (changes.has_value());
    EXPECT_EQ (changes->snapshots[2][gain], 3.0f);
}

TEST (HostStateFormat, DamagedEntriesTakeTheirFallbackOrAreRefused)
{
    // A finite value out of range moves to the nearest limit: 200 for makeup becomes 10. NaN,
    // infinity and text as a VALUE are refused, and so is an entry whose row or id is out of
    // range. A PARAM_ID given as text is still read, "9" being gain.
    struct Case
    {
        const char* what;
        juce::var snapNo;                 // void: "SNAP_NO" missing
        int position;                     // of the "PARAM" entry among the row's children
        juce::var id, value;              // void: property missing
        int expectedRow, expectedId;      // -1: nothing changes
        float expected;
    };

    const juce::var missing;
    // A missing VALUE takes the default that belongs to the entry's position, not to its PARAM_ID:
    // at position 10 thd gets 20, the default of id 10, and gain gets the same 20 cut to its
    // maximum of 8. Position 25 is past the last id, 18, so the value is 0. Choices and switches
    // are rounded, with 1.6 giving 2 and 0.5 giving 1.
    const Case cases[] = {
        { "plain value",                   3,         gain,    gain,    2.0,        3,  gain,          2.0f },
        { "no VALUE: default of position", 3,         10,      thd,     missing,    3,  thd,           20.0f },
        { "that default kept in range",    3,         10,      gain,    missing,    3,  gain,          8.0f },
        { "no VALUE beyond 18: zero",      3,         25,      thd,     missing,    3,  thd,           0.0f },
        { "no PARAM_ID: id 0",             3,         4,       missing, 0.0,        3,  engage,        0.0f },
        { "no SNAP_NO: row 0",             missing,   gain,    gain,    -3.0,       0,  gain,          -3.0f },
        { "row out of range",              32,        gain,    gain,    2.0,        -1, gain,          0.0f },
        { "negative row",                  -1,        gain,    gain,    2.0,        -1, gain,          0.0f },
        { "id out of range",               3,         gain,    19,      2.0,        -1, gain,          0.0f },
        { "MAKEUP far too high",           3,         makeup,  makeup,  200.0,      3,  makeup,        10.0f },
        { "cutoff at 0 Hz",                3,         10,      10,      0.0,        3,  hpfFrequency,  20.0f },
        { "LPF beyond range",              3,         14,      14,      1e30,       3,  lpfFrequency,  20000.0f },
        { "NaN refused",                   3,         gain,    gain,    nan,        -1, gain,          0.0f },
        { "infinity refused",              3,         thd,     thd,     HUGE_VAL,   -1, thd,           0.0f },
        { "text refused",                  3,         gain,    gain,    "4",        -1, gain,          0.0f },
        { "choice between indexes",        3,         loHz,    loHz,    1.6,        3,  loHz,          2.0f },
        { "switch half way",               3,         0,       engage,  0.5,        3,  engage,        1.0f },
        { "selector beyond 32",            3,         12,      12,      40.0,       3,  snapshot,      31.0f },
        { "knob below zero",               3,         loBoost, loBoost, -1.0,       3,  loBoost,       0.0f },
        { "PARAM_ID as text",              3,         gain,    "9",     1.0,        3,  gain,          1.0f },
        { "PARAM_ID NaN",                  3,         gain,    nan,     1.0,        -1, gain,          0.0f },
    };

    for (const auto& c : cases)
    {
        TreeBuilder b;
        juce::ValueTree s ("SNAPSHOT");

        if (! c.snapNo.isVoid())
            s.setProperty ("SNAP_NO", c.snapNo, nullptr);

        for (int i = 0; i < c.position; ++i)
            s.appendChild (juce::ValueTree ("FILLER"), nullptr);   // other types only take a position

        s.appendChild (TreeBuilder::param (c.id, c.value), nullptr);
        b.root.appendChild (s, nullptr);

        const auto changes = HRNqHostState::readChanges (b.root);
        // A refused entry does not reject the tree: the result exists and just names nothing.
        ASSERT_TRUE (changes.has_value()) << c.what;

        // Counts the named cells over all rows, so a value that also landed in a second cell would
        // be noticed.
        int named = 0;

        for (auto& row : changes->snapshots)
            for (auto& cell : row)
                named += cell ? 1 : 0;

        if (c.expectedRow < 0)
        {
            EXPECT_EQ (named, 0) << c.what;
            continue;
        }

        EXPECT_EQ (named, 1) << c.what;
        ASSERT_TRUE (changes->snapshots[c.expectedRow][c.expectedId].has_value()) << c.what;
        EXPECT_EQ (*changes->snapshots[c.expectedRow][c.expectedId], c.expected) << c.what;
    }
}

TEST (HostStateFormat, SettingsAreBroughtIntoWhatTheirControlsAllow)
{
    struct Case { int id; juce::var value; juce::var expected; };   // expected void: refused

    const juce::var refused;
    // Numbers move to the nearest limit, as zoom does to -120 or -30, and whole-number settings
    // are rounded, 9.4 giving 9. Settings that identify something have no nearest neighbour:
    // mouseOverFilter 3 and automatableParamId 19 are refused, while -1 is kept as an id. The
    // result takes the setting's own type, so a serial number given as int 77 comes back as int64.
    const Case cases[] = {
        { analyserZoom,         0.0,                    -30.0 },     // an empty level range
        { analyserZoom,         -1e30,                  -120.0 },    // an endless ruler
        { analyserZoom,         nan,                    refused },
        { analyserZoom,         "-60",                  refused },
        { analyserResolution,   0,                      6 },         // an 8-point FFT
        { analyserResolution,   9.4,                    9 },
        { analyserResolution,   100,                    10 },
        { analyserSpeed,        -2.0,                   0.0 },
        { analyserSlope,        12.0,                   6.0 },
        { analyserChannel,      7,                      2 },
        { analyserHeight,       -1,                     0 },
        { scaleFactor,          100.0,                  2.0 },
        { scaleFactor,          0.0,                    0.5 },
        { firmwareVersion,      HUGE_VAL,               refused },
        { mouseOverFilter,      16,                     16 },
        { mouseOverFilter,      3,                      refused },
        { mouseOverParam,       0x80000,                0x80000 },
        { mouseOverParam,       -5,                     refused },
        { automatableParamId,   19,                     refused },
        { automatableParamId,   -1,                     -1 },
        { connectedDevSn,       (juce::int64) 77,       (juce::int64) 77 },
        { connectedDevSn,       77,                     (juce::int64) 77 },
        { connectedDevSn,       -3,                     refused },
        { quantizeKnobs,        true,                   true },
        { quantizeKnobs,        "yes",                  refused },
        { hintsVisible,         -1,                     -1 },        // the default, true as a flag
        { snapshotEngage,       juce::Array<juce::var> { 1 }, refused },
        { selectedPreset,       "/a/b.qvrp",            "/a/b.qvrp" },
        { selectedPreset,       3,                      refused },
        { hintDescription,      "<b>GAIN</b>",          "<b>GAIN</b>" },
        { isConnected,          true,                   refused },
        { canUndo,              true,                   refused },
        { canRedo,              true,                   refused },
        { canPaste,             true,                   refused },
        { accessibilityCommand, 5,                      refused },
        { hardwareInLevelL,     -3.0,                   refused },
        { filterAudition,       2,                      refused },
        { 57,                   1,                      refused },
        { -1,                   1,                      refused },
    };

    for (const auto& c : cases)
    {
        const auto safe = HRNqHostState::makeSettingSafe (c.id, c.value);
        const auto what = juce::String (c.id) + " " + c.value.toString();

        if (c.expected.isVoid())
        {
            EXPECT_FALSE (safe.has_value()) << what;
            continue;
        }

        ASSERT_TRUE (safe.has_value()) << what;
        // Compares the type too: a resolution of 9.0 would fail where int 9 is expected.
        EXPECT_TRUE (safe->equalsWithSameType (c.expected)) << what << " gave " << safe->toString();
    }
}

TEST (HostStateFormat, SettingsEntriesWithoutIdOrValueChangeNothing)
{
    // Settings differ from snapshot entries here. There, a missing PARAM_ID reads as id 0 and a
    // missing VALUE takes a default; here either one makes the entry count for nothing, so the
    // live setting survives.
    TreeBuilder b;
    b.setting (juce::var(), 1.5);            // no id
    b.setting (scaleFactor, juce::var());    // no value: keeps the live one
    b.setting (analyserZoom, -60.0);

    const auto changes = HRNqHostState::readChanges (b.root);
    ASSERT_TRUE (changes.has_value());

    for (int id = 0; id < numNonAutomatableParams; ++id)
        EXPECT_EQ (changes->settings[id].has_value(), id == analyserZoom) << id;
}

TEST (HostStateFormat, LoadingSelectsTheStoredSnapshotOrKeepsTheCurrentOne)
{
    HRNqHostState::Content c;
    c.currentSnapshot = 4;

    for (auto& row : c.snapshots)
        row[snapshot] = 7.0f;

    // The current row is 4, but the stored selector wins.
    EXPECT_EQ (HRNqHostState::getRowToSelect (c.snapshots, c.currentSnapshot), 7);

    // Passing rows straight in skips the range step of readChanges, so the selection has to cope
    // with odd values by itself. Only row 0 is changed while the others still say 7, so the answer
    // 4 shows that row 0 is the one consulted and that the current row is the fallback.
    for (float odd : { -1.0f, 32.0f, nan, 1e30f })
    {
        c.snapshots[0][snapshot] = odd;
        EXPECT_EQ (HRNqHostState::getRowToSelect (c.snapshots, c.currentSnapshot), 4) << odd;
    }

    // The fraction is cut off, not rounded: 3.9 selects row 3, whereas a choice value of 1.6 read
    // from a tree becomes 2.
    c.snapshots[0][snapshot] = 3.9f;
    EXPECT_EQ (HRNqHostState::getRowToSelect (c.snapshots, c.currentSnapshot), 3);
}
} // namespace
