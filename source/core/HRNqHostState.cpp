/*
 * Converts snapshots and settings to and from value trees, and filters what a tree brings in
 * before it can reach the running state. Writing builds one subtree per snapshot row and one for
 * the settings. Reading does not touch a Content: readChanges gathers the accepted values as
 * optionals, and applyTo later lays them over a Content, so whatever was absent or refused keeps
 * its present value. What may be written and what may be read are decided separately, by
 * isSettingWritten and ruleFor, so a setting can be saved and still be ignored on loading.
 */
#include "core/HRNqHostState.h"

using namespace ParamData;

// New trees are written under the current type, while readChanges accepts the current and the
// older one. The texts are part of the stored format: changing either makes states saved under it
// unreadable.
const juce::Identifier HRNqHostState::currentRootType { "HRNq_QV_1_0_6_BUILD" };
const juce::Identifier HRNqHostState::olderRootType { "HRNq_QV_0_9_0_BUILD" };
const juce::Identifier HRNqHostState::factoryRootType { "QV_HRN_1_0_0_DEFAULT_PRESET_MEMORY" };
const juce::Identifier HRNqHostState::parentPath { "PARENT_PATH" };
const juce::Identifier HRNqHostState::presetName { "PRESET_NAME" };

namespace
{
    const juce::Identifier snapshotType { "SNAPSHOT" };
    const juce::Identifier snapNo { "SNAP_NO" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier settingsType { "SETTINGS" };
    const juce::Identifier settingType { "NA_PARAM" };
    // The name is written beside the id but not consulted on reading; entries are matched by
    // PARAM_ID alone.
    const juce::Identifier nameProperty { "NAME" };
    const juce::Identifier paramId { "PARAM_ID" };
    const juce::Identifier valueProperty { "VALUE" };

    // Text is deliberately no number here, although the variant would convert "1.5" to a double if
    // asked.
    bool isNumber (const juce::var& v) noexcept
    {
        return v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
    }

    /** A number as a double, or nothing when it is no finite number. */
    std::optional<double> finiteNumber (const juce::var& v)
    {
        if (! isNumber (v))
            return {};

        const auto d = (double) v;

        if (! std::isfinite (d))
            return {};

        return d;
    }

    /** A number as a whole int the way the framework's variant truncates it, or
        nothing when it has no int form. */
    std::optional<int> wholeNumber (const juce::var& v)
    {
        // An int is taken directly; doubles and 64-bit integers go through the range test below,
        // because casting a double outside the int range is undefined. Truncation is towards zero,
        // so -2.9 gives -2.
        if (v.isInt() || v.isBool())
            return (int) v;

        const auto d = finiteNumber (v);

        if (! d || std::abs (*d) >= 2147483647.0)
            return {};

        return (int) *d;
    }

    /** "PARAM_ID", "SNAP_NO": missing reads as 0; anything without an int form names no id. */
    std::optional<int> readIndex (const juce::ValueTree& tree, const juce::Identifier& property)
    {
        // A snapshot without SNAP_NO therefore fills row 0.
        if (! tree.hasProperty (property))
            return 0;

        const auto& v = tree.getProperty (property);

        // Text is read by its leading digits: "7" gives 7, and text that does not begin with a
        // number gives 0.
        if (v.isString())
            return v.toString().getIntValue();

        return wholeNumber (v);
    }

    //==============================================================================
    /** What a setting may hold when a state sets it. */
    enum class Rule { notRead, flag, number, wholeNumber, code, serialNumber, text, textOrNumber };

    // The limits count for number, wholeNumber and code only; the other rules ignore them.
    struct SettingRule
    {
        Rule rule;
        double minimum = 0.0, maximum = 0.0;
    };

    // This is the one place that decides how a setting is read. An id that is not listed falls to
    // the default and is ignored on loading, so a new setting must be added here before a saved
    // value can come back.
    SettingRule ruleFor (int id)
    {
        // The comparison relies on these ids being consecutive in their enum.
        if (id >= snapshotEngage && id <= snapshotHpfEngage)
            return { Rule::flag };

        switch (id)
        {
            case connectedDevSn:            return { Rule::serialNumber };
            case shouldBeConnected:
            case snapshotVisible:
            case mouseOverEditor:
            case mouseOverChart:
            case analyserFreeze:
            case analyserOnOff:
            case quantizeKnobs:
            case hintsVisible:
            case snapshotsSettingsWindowOpen:
            case auditingOption:
            case limitedEdition:            return { Rule::flag };
            case scaleFactor:               return { Rule::number, 0.5, 2.0 };
            case analyserSpeed:             return { Rule::number, 0.0, 1.0 };
            case analyserSlope:             return { Rule::number, -6.0, 6.0 };
            case analyserZoom:              return { Rule::number, -120.0, -30.0 };
            case firmwareVersion:           return { Rule::number, 0.0, 16.5 };
            case analyserResolution:        return { Rule::wholeNumber, 6, 10 };
            case analyserChannel:
            case analyserHeight:            return { Rule::wholeNumber, 0, 2 };
            case mouseOverFilter:
            case mouseDragFilter:           return { Rule::code, 0, noHandle };
            case mouseOverParam:            return { Rule::code, 0, 0xfffff };
            case automatableParamId:        return { Rule::code, -1, numParams - 1 };
            case nonAutomatableParamId:     return { Rule::code, -1, numNonAutomatableParams - 1 };
            case hintDescription:           return { Rule::textOrNumber };
            case selectedPreset:            return { Rule::text };

            // The live connection, the undo and clipboard status, the meters, the
            // bulk code and the window's passing state belong to this session only.
            default:                        return { Rule::notRead };
        }
    }

    // The range in the rule is only a first test; this one admits just the named handles, so a
    // number within the range that names none of them is refused.
    bool isBandCode (int v) noexcept
    {
        switch (v)
        {
            case hpfHandle: case lpfHandle: case loBoostHandle: case loCutHandle:
            case hiBoostHandle: case hiCutHandle: case noHandle:
                return true;
            default:
                return false;
        }
    }
}

//==============================================================================
int HRNqHostState::getRowToSelect (const float (&snapshots)[numSnapshots][numParams], int currentSnapshot)
{
    // Row 0 is enough to look at, because applyTo keeps the selector equal in all rows.
    const auto stored = snapshots[0][snapshot];

    // The cast truncates towards zero, so anything above -1 lands on row 0 or higher: -0.5 gives 0
    // and 1.9 gives 1. Other values fall back to the current row, limited to a valid index.
    if (std::isfinite (stored) && stored > -1.0f && stored < (float) numSnapshots)
        return (int) stored;

    return juce::jlimit (0, numSnapshots - 1, currentSnapshot);
}

void HRNqHostState::Changes::applyTo (Content& content) const
{
    // The values must be merged first, since the row to select is then read from the merged
    // result. Entries without a value leave the content alone.
    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            if (snapshots[row][id])
                content.snapshots[row][id] = *snapshots[row][id];

    // Loading selects a row through "SNAPSHOT", whose value every row keeps.
    const auto row = getRowToSelect (content.snapshots, content.currentSnapshot);
    // The value spread over the rows is the one held by the chosen row. After a tree that brings
    // only row 0 with a selector of 0, row 0 is chosen and every row's selector becomes 0.
    const auto selection = content.snapshots[row][snapshot];

    for (auto& r : content.snapshots)
        r[snapshot] = selection;

    content.currentSnapshot = row;

    for (int id = 0; id < numNonAutomatableParams; ++id)
        if (settings[id])
            content.settings[id] = *settings[id];
}

// Two of these exclusions are id ranges, so inserting an id between their ends in the enum also
// stops that setting from being saved.
bool HRNqHostState::isSettingWritten (int id)
{
    if (id < 0 || id >= numNonAutomatableParams)
        return false;

    // The meters, the passing window and drag state, and the audition in progress.
    return ! ((id >= hardwareInLevelL && id <= hardwareOutLevelR)
               || id == analyserSettingsWindowOpen
               || id == chartCursorXYCoord
               || (id >= filterAudition && id <= handleXYQDragHiBoost));
}

bool HRNqHostState::isSettingRead (int id)
{
    return id >= 0 && id < numNonAutomatableParams && ruleFor (id).rule != Rule::notRead;
}

//==============================================================================
juce::ValueTree HRNqHostState::createSnapshotTree (int row, const float (&values)[numParams])
{
    // Parameters are appended in id order, so an entry's position equals its id. The fallback in
    // readChanges for entries without a value depends on that order.
    juce::ValueTree tree (snapshotType);
    tree.setProperty (snapNo, row, nullptr);

    for (int id = 0; id < numParams; ++id)
    {
        juce::ValueTree param (paramType);
        param.setProperty (nameProperty, paramName[id], nullptr);
        param.setProperty (paramId, id, nullptr);
        // Widening a float to double is exact, so the same float comes back when the value is
        // read.
        param.setProperty (valueProperty, (double) values[id], nullptr);
        tree.appendChild (param, nullptr);
    }

    return tree;
}

juce::ValueTree HRNqHostState::createSettingTree (int id, const juce::var& value)
{
    juce::ValueTree tree (settingType);
    tree.setProperty (nameProperty, naParamName[id], nullptr);
    tree.setProperty (paramId, id, nullptr);
    tree.setProperty (valueProperty, value, nullptr);
    return tree;
}

juce::ValueTree HRNqHostState::createTree (const Content& content)
{
    juce::ValueTree root (currentRootType);

    for (int row = 0; row < numSnapshots; ++row)
        root.appendChild (createSnapshotTree (row, content.snapshots[row]), nullptr);

    juce::ValueTree settings (settingsType);

    for (int id = 0; id < numNonAutomatableParams; ++id)
        if (isSettingWritten (id))
            settings.appendChild (createSettingTree (id, content.settings[id]), nullptr);

    root.appendChild (settings, nullptr);
    return root;
}

// Only row 0 is written, so applying such a tree changes nothing in the other rows but their
// selector. The settings are written as given, without asking isSettingWritten.
juce::ValueTree HRNqHostState::createSingleRowTree (const float (&values)[numParams],
                                                   const juce::Array<std::pair<int, juce::var>>& settings)
{
    juce::ValueTree root (currentRootType);
    root.appendChild (createSnapshotTree (0, values), nullptr);

    juce::ValueTree settingsTree (settingsType);

    for (const auto& [id, value] : settings)
        settingsTree.appendChild (createSettingTree (id, value), nullptr);

    root.appendChild (settingsTree, nullptr);
    return root;
}

juce::MemoryBlock HRNqHostState::toBytes (const Content& content)
{
    juce::MemoryOutputStream out;
    createTree (content).writeToStream (out);
    return out.getMemoryBlock();
}

//==============================================================================
std::optional<HRNqHostState::Changes> HRNqHostState::readChanges (const juce::ValueTree& tree)
{
    // An empty result means the tree is no state at all, whereas a known root without usable
    // entries gives a Changes that alters nothing.
    if (! tree.isValid() || ! (tree.hasType (currentRootType) || tree.hasType (olderRootType)))
        return {};

    Changes changes;

    // Children of other types are skipped, and when a row or an id occurs twice the last accepted
    // value wins.
    for (const auto& child : tree)
    {
        if (child.hasType (snapshotType))
        {
            const auto row = readIndex (child, snapNo);

            if (! row || *row < 0 || *row >= numSnapshots)
                continue;

            // The loop counts positions because the fallback below needs them, and skipped
            // children count too. An entry at position 2 with PARAM_ID 5 and no value takes the
            // default of id 2, limited to the range of id 5.
            for (int position = 0; position < child.getNumChildren(); ++position)
            {
                const auto param = child.getChild (position);
                const auto id = readIndex (param, paramId);

                if (! param.hasType (paramType) || ! id || *id < 0 || *id >= numParams)
                    continue;

                // Without a value the entry takes the default of the id its position
                // stands for, as files of every version have been read.
                const auto value = param.hasProperty (valueProperty)
                                       ? finiteNumber (param.getProperty (valueProperty))
                                       : std::optional<double> (position < numParams ? (double) snapshotRowDefaults[position] : 0.0);

                // Text, NaN and infinities end here and leave the entry unset.
                if (value)
                    if (auto safe = makeParamValueSafe (*id, *value))
                        changes.snapshots[*row][*id] = *safe;
            }
        }
        else if (child.hasType (settingsType))
        {
            for (const auto& setting : child)
            {
                // Both properties are required, because readIndex would turn a missing id into 0
                // and the value would land in setting 0.
                if (! setting.hasProperty (paramId) || ! setting.hasProperty (valueProperty))
                    continue;

                // The id is still unchecked at this point; makeSettingSafe returns nothing for one
                // out of range, so it never indexes the array.
                if (const auto id = readIndex (setting, paramId))
                    if (auto safe = makeSettingSafe (*id, setting.getProperty (valueProperty)))
                        changes.settings[*id] = *safe;
            }
        }
    }

    return changes;
}

std::optional<float> HRNqHostState::makeParamValueSafe (int id, double value)
{
    // NaN has to be refused before limiting, since its comparisons are all false and it would pass
    // through jlimit.
    if (id < 0 || id >= numParams || ! std::isfinite (value))
        return {};

    const auto limited = juce::jlimit ((double) paramMinimum[id], (double) paramMaximum[id], value);

    if (paramKinds[id] == continuousParam)
        return (float) limited;

    // Choices, switches and the selector hold whole indexes; halves go up.
    return (float) std::floor (limited + 0.5);
}

std::optional<juce::var> HRNqHostState::makeSettingSafe (int id, const juce::var& value)
{
    if (id < 0 || id >= numNonAutomatableParams)
        return {};

    const auto rule = ruleFor (id);

    switch (rule.rule)
    {
        case Rule::notRead:
            return {};

        // The value is handed on in its own type, so a flag may be held as a bool, an int or a
        // double.
        case Rule::flag:
            if (finiteNumber (value))
                return value;

            return {};

        // Out-of-range numbers are limited rather than refused: a scaleFactor of 3.0 becomes 2.0.
        // A bool counts as a number in finiteNumber and so has to be excluded here.
        case Rule::number:
            if (const auto d = finiteNumber (value); d && ! value.isBool())
                return juce::jlimit (rule.minimum, rule.maximum, *d);

            return {};

        // Rounding comes before limiting and halves go up: for analyserResolution 8.5 gives 9 and
        // 12 gives 10. Limiting first also keeps the cast to int within range.
        case Rule::wholeNumber:
            if (const auto d = finiteNumber (value); d && ! value.isBool())
                return (int) juce::jlimit (rule.minimum, rule.maximum, std::floor (*d + 0.5));

            return {};

        // A code is refused instead of limited or rounded, because the nearest valid code would
        // mean something else.
        case Rule::code:
        {
            const auto d = finiteNumber (value);

            if (! d || value.isBool() || *d != std::floor (*d) || *d < rule.minimum || *d > rule.maximum)
                return {};

            const auto code = (int) *d;

            if ((id == mouseOverFilter || id == mouseDragFilter) && ! isBandCode (code))
                return {};

            return code;
        }

        case Rule::serialNumber:
        {
            // Integers bypass the conversion to double, which is exact only up to 2 to the power
            // of 53 and could alter a long number.
            if (value.isInt() || value.isInt64())
            {
                const auto n = (juce::int64) value;
                return n >= 0 ? std::optional<juce::var> (n) : std::nullopt;
            }

            const auto d = finiteNumber (value);

            // The upper bound lies just below the largest 64-bit integer, about 9.22e18, so the
            // cast that follows is defined. Fractions and negative numbers are refused.
            if (! d || value.isBool() || *d < 0.0 || *d >= 9.2e18 || *d != std::floor (*d))
                return {};

            return (juce::int64) *d;
        }

        // A number is not turned into text here; it is refused and the present selection stays.
        case Rule::text:
            if (value.isString())
                return value;

            return {};

        case Rule::textOrNumber:
            if (value.isString() || finiteNumber (value))
                return value;

            return {};
    }

    return {};
}
