/*
 * Checks how preset files are listed, named, written, read and installed, using real files on
 * disk. The fixture creates one root folder before each of its tests and deletes it with its
 * content afterwards. make() puts files below it, and scan() turns the plug-in's listing into
 * paths relative to it, so that order and membership compare as plain text. The factory presets
 * are first checked in memory as one tree, then installed below root and read back as files.
 */
#include <gtest/gtest.h>

#include "core/HRNqHostState.h"
#include "core/HRNqPluginInstance.h"
#include "core/HRNqPresetFiles.h"

using namespace ParamData;

namespace
{
// GoogleTest builds a new fixture object for each test. If SetUp fails its assertion, the test
// body is skipped but TearDown still runs.
struct PresetFiles : ::testing::Test
{
    void SetUp() override    { ASSERT_TRUE (root.createDirectory().wasOk()); }
    void TearDown() override { root.deleteRecursively(); }

    // Creates the parent folders first, because writing the text needs an existing folder. The
    // default content "x" is what WritesAreWholeOrNothing later expects to find unchanged.
    juce::File make (const juce::String& relativePath, const juce::String& content = "x")
    {
        auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    // Names are relative to root, not to the scanned folder: scanning "deep" yields
    // "deep/level1.qvrp".
    juce::StringArray scan (const juce::File& folder)
    {
        juce::Array<juce::File> files;
        HRNqPluginInstance::addPresetFilesFromDirectory (folder, files);

        juce::StringArray names;

        for (auto& f : files)
            names.add (f.getRelativePathFrom (root));

        return names;
    }

    // Searches every level without following links. Unlike scan(), it does not go through the
    // plug-in's listing, so it also finds files which that leaves out.
    juce::Array<juce::File> filesBelow (const juce::String& pattern)
    {
        return root.findChildFiles (juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::no);
    }

    juce::File root { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("qv-presets") };
};

TEST_F (PresetFiles, ListingGoesDepthFirstSubFoldersBeforeFilesIgnoringCase)
{
    make ("b.qvrp");
    make ("A.qvrp");
    make ("notes.txt");
    make ("Vintage/x.qvrp");
    make ("vintage 2/deeper/z.qvrp");
    make ("vintage 2/y.qvrp");
    make ("Empty/readme.md");
    make (".hidden.qvrp");

    // In "vintage 2" the folder "deeper" comes before y.qvrp, and root's own files come last.
    // notes.txt and the folder Empty leave no trace, while the hidden preset is listed like the
    // others.
    EXPECT_EQ (scan (root).joinIntoString (", "),
               "Vintage/x.qvrp, vintage 2/deeper/z.qvrp, vintage 2/y.qvrp, .hidden.qvrp, A.qvrp, b.qvrp");

    juce::Array<juce::File> kept { root.getChildFile ("first.qvrp") };
    HRNqPluginInstance::addPresetFilesFromDirectory (root.getChildFile ("missing"), kept);
    EXPECT_EQ (kept.size(), 1);   // appends, and a missing folder adds nothing
}

TEST_F (PresetFiles, ListingEndsOnLinkLoopsAndAbsurdDepths)
{
    make ("a/one.qvrp");
    make ("b/two.qvrp");
    // The three links point at an ancestor, a sibling and the folder holding the link. Simply
    // following them would list a/one.qvrp again as "b/to a/one.qvrp", or not end.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a/back to root"), true));
    ASSERT_TRUE (root.getChildFile ("a").createSymbolicLink (root.getChildFile ("b/to a"), true));
    ASSERT_TRUE (root.getChildFile ("b").createSymbolicLink (root.getChildFile ("b/itself"), true));

    // Every preset once, whatever the links say.
    EXPECT_EQ (scan (root).joinIntoString (", "), "a/one.qvrp, b/two.qvrp");

    juce::String path = "deep";

    // The path grows after each pass, so level1 lies in "deep" itself, level2 in "deep/d" and
    // level40 below 39 nested folders.
    for (int depth = 1; depth <= 40; ++depth, path << "/d")
        make (path + "/level" + juce::String (depth) + ".qvrp");

    const auto listed = scan (root.getChildFile ("deep"));
    // Each folder level holds one file and the scanned folder counts as depth 0, which gives the
    // extra one. The check needs maximumFolderDepth + 1 to stay below the 40 levels made above.
    EXPECT_EQ (listed.size(), HRNqPresetFiles::maximumFolderDepth + 1);
    EXPECT_TRUE (listed.contains ("deep/level1.qvrp"));
}

TEST_F (PresetFiles, SavedNamesEndInThePresetExtension)
{
    // Pairs a typed name with the file expected for it. "Air.QVRP" shows that the extension is
    // recognised in any case but saved in lower case, and "Air.txt" that a foreign extension is
    // kept and added to.
    struct Case { const char* chosen; const char* saved; };

    // The whole name typed is kept: a dot in it is part of the name.
    for (auto c : { Case { "Air", "Air.qvrp" }, Case { "Air.qvrp", "Air.qvrp" }, Case { "Air.QVRP", "Air.qvrp" },
                    Case { "Air.txt", "Air.txt.qvrp" }, Case { "Air +1.5", "Air +1.5.qvrp" },
                    Case { "Vocal 2.0", "Vocal 2.0.qvrp" }, Case { "v1.2.qvrp", "v1.2.qvrp" } })
        EXPECT_EQ (HRNqPresetFiles::getPresetFileFor (root.getChildFile (c.chosen)), root.getChildFile (c.saved)) << c.chosen;
}

TEST_F (PresetFiles, SavingUnderANameThatMapsOntoAnotherFileNeedsConsent)
{
    make ("Air +1.5.qvrp");

    // "Air +1.5" maps onto "Air +1.5.qvrp", which exists although it is not the name that was
    // chosen.
    EXPECT_TRUE (HRNqPresetFiles::wouldReplaceAnotherFile (root.getChildFile ("Air +1.5")));
    EXPECT_FALSE (HRNqPresetFiles::wouldReplaceAnotherFile (root.getChildFile ("Air +1.5.qvrp")));   // the dialog already asked
    EXPECT_FALSE (HRNqPresetFiles::wouldReplaceAnotherFile (root.getChildFile ("Air +1")));          // nothing there
}

TEST_F (PresetFiles, WritesAreWholeOrNothing)
{
    // The 12 characters leave out the terminating zero, so the comparison covers the text alone.
    const juce::MemoryBlock bytes ("preset bytes", 12);

    // Neither "new" nor "folder" exists yet, so the write has to create both.
    const auto fresh = root.getChildFile ("new/folder/p.qvrp");
    EXPECT_TRUE (HRNqPresetFiles::writePresetFile (fresh, bytes).wasOk());
    juce::MemoryBlock read;
    ASSERT_TRUE (HRNqPresetFiles::readPresetFile (fresh, read));
    EXPECT_EQ (read, bytes);

    // Failures say why and leave what was there; root is not protected by
    // permissions, so these are made by the file system's shape.
    const auto file = make ("plain file");
    // make() returns the inner file, so its parent is a non-empty folder that occupies a preset's
    // name.
    const auto folder = make ("taken.qvrp/inside").getParentDirectory();

    struct Case { const char* what; juce::File target; };

    for (const auto& c : { Case { "parent is a file", file.getChildFile ("p.qvrp") },
                           Case { "target is a folder", folder } })
    {
        const auto result = HRNqPresetFiles::writePresetFile (c.target, bytes);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty()) << c.what;
    }

    EXPECT_EQ (file.loadFileAsString(), "x");
    EXPECT_TRUE (folder.getChildFile ("inside").existsAsFile());
    // Covers the successful write as well as the two failed ones: none may leave its temporary
    // file behind.
    EXPECT_TRUE (filesBelow ("*" + juce::String (HRNqPresetFiles::temporarySuffix)).isEmpty());
}

TEST_F (PresetFiles, OnlyFilesOfAPresetsSizeAreRead)
{
    juce::MemoryBlock data;
    EXPECT_FALSE (HRNqPresetFiles::readPresetFile (root.getChildFile ("missing.qvrp"), data));
    EXPECT_FALSE (HRNqPresetFiles::readPresetFile (root, data));

    const auto huge = root.getChildFile ("huge.qvrp");
    {
        // Seeking to the limit and writing one byte gives a file of maximumFileSize + 1 bytes
        // without writing them all. The scope closes the stream before the file is read.
        juce::FileOutputStream out (huge);
        out.setPosition (HRNqPresetFiles::maximumFileSize);
        out.writeByte (1);
    }

    EXPECT_FALSE (HRNqPresetFiles::readPresetFile (huge, data));
}

//==============================================================================
TEST (FactoryPresets, ThirtySevenUsableStatesInFourFolders)
{
    const auto factory = HRNqPresetFiles::getFactoryPresets();
    ASSERT_EQ (factory.getType().toString(), "QV_HRN_1_0_0_DEFAULT_PRESET_MEMORY");
    ASSERT_EQ (factory.getNumChildren(), 37);

    juce::StringArray folders;
    // counts[i] belongs to folders[i]; both grow together when a preset's folder differs from the
    // previous one's.
    juce::Array<int> counts;
    juce::StringArray seen;

    for (const auto& preset : factory)
    {
        const auto folder = preset["PARENT_PATH"].toString();
        const auto name = preset["PRESET_NAME"].toString();

        EXPECT_EQ (preset.getType().toString(), "HRNq_QV_1_0_6_BUILD");
        EXPECT_EQ (preset.getPropertyName (0).toString(), "PARENT_PATH");
        EXPECT_EQ (preset.getPropertyName (1).toString(), "PRESET_NAME");
        // Ignores case, since two names differing only in case would be one file on a
        // case-insensitive file system.
        EXPECT_FALSE (seen.contains (folder + "/" + name, true)) << name;
        seen.add (folder + "/" + name);

        // The presets of one folder follow each other.
        if (folders.isEmpty() || folders[folders.size() - 1] != folder)
        {
            EXPECT_FALSE (folders.contains (folder)) << folder;
            folders.add (folder);
            counts.add (0);
        }

        counts.getReference (counts.size() - 1)++;

        // Snapshot 1 with all 19 values in range, knob quantising off, nothing else.
        ASSERT_EQ (preset.getNumChildren(), 2) << name;
        const auto row = preset.getChild (0);
        EXPECT_EQ ((int) row["SNAP_NO"], 0);
        ASSERT_EQ (row.getNumChildren(), numParams) << name;

        for (int id = 0; id < numParams; ++id)
        {
            const auto value = (float) (double) row.getChild (id)["VALUE"];
            // Equality means the value was neither refused nor adjusted.
            EXPECT_EQ (HRNqHostState::makeParamValueSafe (id, value), value) << name << " " << paramName[id];
        }

        EXPECT_EQ ((float) (double) row.getChild (snapshot)["VALUE"], 0.0f);

        const auto settings = preset.getChild (1);
        ASSERT_EQ (settings.getNumChildren(), 1) << name;
        EXPECT_EQ ((int) settings.getChild (0)["PARAM_ID"], quantizeKnobs);
        // The type is checked separately because an integer 0 would also pass the next line.
        EXPECT_TRUE (settings.getChild (0)["VALUE"].isBool());
        EXPECT_FALSE ((bool) settings.getChild (0)["VALUE"]);

        EXPECT_TRUE (HRNqHostState::readChanges (preset).has_value()) << name;
    }

    // The order follows the tree, and 19 + 10 + 4 + 4 makes the 37 presets.
    EXPECT_EQ (counts, juce::Array<int> ({ 19, 10, 4, 4 }));
}

TEST_F (PresetFiles, FactoryInstallWritesWhatIsMissingAndKeepsTheRest)
{
    const auto factory = HRNqPresetFiles::getFactoryPresets();

    EXPECT_EQ (HRNqPresetFiles::installFactoryPresets (factory, root), 37);
    EXPECT_EQ (scan (root).size(), 37);

    // Each file is its preset's tree, as a preset file is read back.
    const auto first = factory.getChild (0);
    const auto firstFile = root.getChildFile (first["PARENT_PATH"].toString())
                               .getChildFile (first["PRESET_NAME"].toString() + ".qvrp");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (HRNqPresetFiles::readPresetFile (firstFile, bytes));
    EXPECT_TRUE (juce::ValueTree::readFromData (bytes.getData(), bytes.getSize()).isEquivalentTo (first));

    // The user changed one, deleted another, and a folder now sits where a third was.
    const auto listed = scan (root);
    const auto changed = root.getChildFile (listed[0]);
    const auto deleted = root.getChildFile (listed[1]);
    const auto blocked = root.getChildFile (listed[2]);
    changed.replaceWithText ("mine");
    deleted.deleteFile();
    // The file has to go first, as a folder cannot be created under a name that is taken.
    blocked.deleteFile();
    blocked.createDirectory();

    // A write that was cut off earlier never shows as a preset or blocks one.
    HRNqPresetFiles::getTemporaryFileFor (deleted).replaceWithText ("half a pre");

    // Only the deleted preset is written and counted: the changed one exists, and the blocked one
    // cannot be written.
    EXPECT_EQ (HRNqPresetFiles::installFactoryPresets (factory, root), 1);
    EXPECT_EQ (changed.loadFileAsString(), "mine");
    EXPECT_TRUE (deleted.existsAsFile());
    // More than 100 bytes tells a full preset from the ten characters left in the temporary file.
    EXPECT_GT (deleted.getSize(), 100);
    EXPECT_TRUE (blocked.isDirectory());
    // The blocked preset is the one missing from 37; the changed file still counts, as its content
    // plays no part in the listing.
    EXPECT_EQ (scan (root).size(), 36);
}

TEST_F (PresetFiles, EveryNewProcessorInstallsIntoItsPresetFolder)
{
    {
        HRNqPluginInstance processor (root);
        EXPECT_EQ (processor.getUserPresetFolder(), root);
    }

    EXPECT_EQ (scan (root).size(), 37);

    // An unwritable preset folder costs the presets, nothing else.
    const auto file = make ("not a folder");
    // A plain file stands where the folder should be, so no preset can be written below it, yet
    // construction must complete.
    HRNqPluginInstance processor (file);
    EXPECT_EQ (processor.getParamsManager().getNumParams(), numParams);
}
} // namespace
