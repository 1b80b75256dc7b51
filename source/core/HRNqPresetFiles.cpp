#include "core/HRNqPresetFiles.h"
#include "core/FactoryPresetData.h"
#include "core/HRNqHostState.h"

#include <set>

namespace
{
    void sortByPath (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
        });
    }

    void scan (const juce::File& folder, juce::Array<juce::File>& files, std::set<juce::uint64>& listed, int depth)
    {
        if (depth > HRNqPresetFiles::maximumFolderDepth || ! folder.isDirectory())
            return;

        // Links may lead back into folders already listed; each is listed once.
        const auto identity = folder.getFileIdentifier();

        if (identity != 0 && ! listed.insert (identity).second)
            return;

        auto folders = folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
        sortByPath (folders);

        for (const auto& sub : folders)
            scan (sub, files, listed, depth + 1);

        auto presets = folder.findChildFiles (juce::File::findFiles, false, HRNqPresetFiles::filePattern, juce::File::FollowSymlinks::yes);
        sortByPath (presets);
        files.addArray (presets);
    }

    /** Names from the embedded collection become one path component each. */
    bool isPlainName (const juce::String& name)
    {
        return name.isNotEmpty() && ! name.startsWithChar ('.') && juce::File::createLegalFileName (name) == name;
    }
}

juce::File HRNqPresetFiles::getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("Audio/Presets/Quorvane/QV HRN");
}

juce::File HRNqPresetFiles::getPresetFileFor (const juce::File& chosen)
{
    // A dot in a preset's name is part of the name ("Vocal 2.0"), not an
    // extension to replace.
    if (chosen.hasFileExtension (fileExtension))
        return chosen.withFileExtension (fileExtension);

    return chosen.getSiblingFile (chosen.getFileName() + fileExtension);
}

bool HRNqPresetFiles::wouldReplaceAnotherFile (const juce::File& chosen)
{
    const auto target = getPresetFileFor (chosen);
    return target != chosen && target.exists();
}

juce::File HRNqPresetFiles::getTemporaryFileFor (const juce::File& target)
{
    // Unique, so that two processes installing the same preset at once never
    // write into one file.
    const auto tag = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile ("." + target.getFileName() + "." + tag + temporarySuffix);
}

juce::Result HRNqPresetFiles::writePresetFile (const juce::File& target, const juce::MemoryBlock& data)
{
    if (target.isDirectory())
        return juce::Result::fail ("\"" + target.getFullPathName() + "\" is a folder.");

    if (const auto folder = target.getParentDirectory().createDirectory(); folder.failed())
        return juce::Result::fail ("The folder \"" + target.getParentDirectory().getFullPathName() + "\" cannot be made: " + folder.getErrorMessage());

    const auto temporary = getTemporaryFileFor (target);

    auto failed = [&temporary, &target] (const juce::String& reason)
    {
        temporary.deleteFile();
        return juce::Result::fail ("\"" + target.getFullPathName() + "\" cannot be written: " + reason);
    };

    {
        // Unbuffered, so a short write (a full disk) is seen by write() itself;
        // flush() then syncs the file, so the rename below never exposes a file
        // whose bytes are not on the disk yet.
        juce::FileOutputStream out (temporary, 0);

        if (! out.openedOk())
            return failed (out.getStatus().getErrorMessage());

        const auto written = out.write (data.getData(), data.getSize());
        out.flush();

        if (! written || out.getStatus().failed())
            return failed (out.getStatus().failed() ? out.getStatus().getErrorMessage() : juce::String ("the disk may be full"));
    }

    if (! temporary.replaceFileIn (target))
        return failed ("it cannot be replaced");

    return juce::Result::ok();
}

bool HRNqPresetFiles::readPresetFile (const juce::File& file, juce::MemoryBlock& data)
{
    if (! file.existsAsFile() || file.getSize() > maximumFileSize)
        return false;

    return file.loadFileAsData (data);
}

void HRNqPresetFiles::addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& files)
{
    std::set<juce::uint64> listed;
    scan (folder, files, listed, 0);
}

//==============================================================================
juce::ValueTree HRNqPresetFiles::getFactoryPresets()
{
    return juce::ValueTree::readFromData (FactoryPresetData::tree, FactoryPresetData::treeSize);
}

int HRNqPresetFiles::installFactoryPresets (const juce::ValueTree& factoryPresets, const juce::File& presetFolder)
{
    int written = 0;

    for (const auto& preset : factoryPresets)
    {
        const auto folderName = preset[HRNqHostState::parentPath].toString();
        const auto name = preset[HRNqHostState::presetName].toString();

        if (! isPlainName (folderName) || ! isPlainName (name))
        {
            jassertfalse;   // the table's compiler lets no such name through
            continue;
        }

        const auto target = presetFolder.getChildFile (folderName).getChildFile (name + fileExtension);

        // A preset the user changed stays as it is; one the user deleted comes back.
        if (target.exists())
            continue;

        juce::MemoryOutputStream bytes;
        preset.writeToStream (bytes);

        if (writePresetFile (target, bytes.getMemoryBlock()).wasOk())
            ++written;
    }

    return written;
}
