#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Preset files on disk: where they live, how the preset folder is listed, and
    how preset files are written, read and installed from the factory set.

    A preset file holds exactly the bytes of a host state. Everything here runs on
    the message thread and knows nothing of dialogs, so it can be used and tested
    without one.
*/
class HRNqPresetFiles
{
public:
    static constexpr const char* fileExtension = ".qvrp";
    static constexpr const char* filePattern = "*.qvrp";
    static constexpr const char* temporarySuffix = ".part";

    /** Preset files larger than this are not read: no state comes near it. */
    static constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

    /** Folders deeper than this below the listed folder are not listed. */
    static constexpr int maximumFolderDepth = 32;

    /** "Audio/Presets/Quorvane/QV HRN" in the user's application-data folder. */
    static juce::File getUserPresetFolder();

    /** The file a preset chosen under this name is saved as: the whole name with
        ".qvrp" added, or the name as it stands when it ends in ".qvrp" already
        (in any case, which becomes lower case). */
    static juce::File getPresetFileFor (const juce::File& chosen);

    /** True when saving under the chosen name would replace a file the user did
        not choose: the ".qvrp" form differs from the chosen file and exists. */
    static bool wouldReplaceAnotherFile (const juce::File& chosen);

    /** Writes the bytes to a temporary file beside the target and then renames it
        over the target, so the target is either complete or untouched. Missing
        folders are created. The result says why a write failed. */
    static juce::Result writePresetFile (const juce::File& target, const juce::MemoryBlock& data);

    /** A fresh temporary file name beside a target, as writePresetFile uses. It
        ends in temporarySuffix and never matches the preset pattern, so a write
        that was cut off is never listed as a preset. */
    static juce::File getTemporaryFileFor (const juce::File& target);

    /** Reads a whole preset file; false when it is missing, unreadable or far too large. */
    static bool readPresetFile (const juce::File& file, juce::MemoryBlock& data);

    /** Appends the preset files below folder: for every folder, the presets of its
        sub-folders first (depth first), then its own, each level sorted by full path
        ignoring case. Symbolic links are followed, but a folder is listed only once,
        so link loops end; folders deeper than maximumFolderDepth are left out. */
    static void addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& files);

    //==============================================================================
    /** The factory presets embedded in the plug-in. */
    static juce::ValueTree getFactoryPresets();

    /** Writes every factory preset whose file is missing below presetFolder and
        leaves whatever exists at a preset's path alone. Returns the number written. */
    static int installFactoryPresets (const juce::ValueTree& factoryPresets, const juce::File& presetFolder);
};
