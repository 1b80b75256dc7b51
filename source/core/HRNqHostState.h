#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "core/ParamData.h"

#include <optional>

/**
    The host state format, which is also the content of a preset file: the 32
    snapshot rows of the 19 automatable values and most non-automatable values, as
    a value tree in the framework's binary stream format.

    Reading makes outside data safe once: values are brought into their
    parameter's or setting's range, and what cannot be made safe (a non-finite
    number, a value of the wrong kind) is refused and leaves the live value alone.
*/
class HRNqHostState
{
public:
    static const juce::Identifier currentRootType;   ///< "HRNq_QV_1_0_6_BUILD", written and read
    static const juce::Identifier olderRootType;     ///< "HRNq_QV_0_9_0_BUILD", read only

    static const juce::Identifier factoryRootType;   ///< "QV_HRN_1_0_0_DEFAULT_PRESET_MEMORY": the factory presets, one state each
    static const juce::Identifier parentPath;        ///< "PARENT_PATH": a factory preset's sub-folder
    static const juce::Identifier presetName;        ///< "PRESET_NAME": a factory preset's file name without extension

    /** Everything a state is written from. */
    struct Content
    {
        float snapshots[ParamData::numSnapshots][ParamData::numParams] {};
        juce::var settings[ParamData::numNonAutomatableParams];
        int currentSnapshot = 0;    ///< the row in use; chooses the row when row 0 names none
    };

    /** What one state changes: the cells and settings it names, each already safe. */
    struct Changes
    {
        std::optional<float> snapshots[ParamData::numSnapshots][ParamData::numParams];
        std::optional<juce::var> settings[ParamData::numNonAutomatableParams];

        /** Applies the changes to a content as loading them into the registry does:
            cells and settings are replaced, the row to select is chosen, and its
            "SNAPSHOT" value lands in every row. */
        void applyTo (Content& content) const;
    };

    /** The row a loaded state selects: the snapshot stored in row 0's "SNAPSHOT"
        column, or the current one when that names no row. */
    static int getRowToSelect (const float (&snapshots)[ParamData::numSnapshots][ParamData::numParams], int currentSnapshot);

    /** True for the non-automatable ids a state stores. */
    static bool isSettingWritten (int id);

    /** True for the non-automatable ids a state sets when it is read. */
    static bool isSettingRead (int id);

    //==============================================================================
    /** The whole tree of a state. */
    static juce::ValueTree createTree (const Content& content);

    /** One "SNAPSHOT" child: the row's number and one "PARAM" per automatable id. */
    static juce::ValueTree createSnapshotTree (int row, const float (&values)[ParamData::numParams]);

    /** One "NA_PARAM" child of "SETTINGS". */
    static juce::ValueTree createSettingTree (int id, const juce::var& value);

    /** A state holding snapshot row 0 and the given settings only, the shape of a factory preset. */
    static juce::ValueTree createSingleRowTree (const float (&values)[ParamData::numParams],
                                                const juce::Array<std::pair<int, juce::var>>& settings);

    /** The bytes of a state as the host and preset files keep them. */
    static juce::MemoryBlock toBytes (const Content& content);

    //==============================================================================
    /** The changes a state tree asks for, or nothing when it is no state of this plug-in. */
    static std::optional<Changes> readChanges (const juce::ValueTree& tree);

    /** An automatable value brought into the id's range, whole choice indexes
        for choices, switches and the snapshot selector; nothing for a non-finite one. */
    static std::optional<float> makeParamValueSafe (int id, double value);

    /** A non-automatable value brought into what the setting allows, or nothing
        when it cannot be (wrong kind, non-finite, or an id a state does not set). */
    static std::optional<juce::var> makeSettingSafe (int id, const juce::var& value);
};
