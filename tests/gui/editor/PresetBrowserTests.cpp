/*
 * Drives the preset menu, its two arrows and the shown preset name through an editor window whose
 * presets live in a temporary folder. Browser builds the folder first, opens the window on it,
 * refills it with a small known tree and makes the bar rescan. Each test then acts through a menu
 * item, an arrow click or a registry value, and compares the shown name, the selected path and LO
 * BOOST. That value differs in every valid preset, so it tells which file was really loaded.
 */
#include <gtest/gtest.h>

#include "CommandRecorder.h"
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "core/HRNqPresetFiles.h"

using namespace ParamData;
using Lines = std::vector<std::string>;

namespace
{
/** A preset folder of the test's own, holding a few presets in folders. */
struct PresetTree
{
    PresetTree()
    {
        root.deleteRecursively();
    }

    ~PresetTree()
    {
        root.deleteRecursively();
    }

    /** Replaces the folder's contents (the factory presets the processor put there) with a small tree. */
    void build (HRNqPluginInstance& processor)
    {
        root.deleteRecursively();
        root.createDirectory();

        auto& registry = processor.getParamsManager();
        // A preset stores the registry's state at the moment of writing, so both values must be
        // set before the write. The ASSERT leaves only this lambda: a failed write is reported,
        // but build() carries on with the next file.
        const auto save = [&] (const char* path, float loBoostValue)
        {
            registry.setParamValue (nullptr, loBoost, loBoostValue);
            // Saved from a session that had another preset selected.
            registry.setNonAutomatableParamValue (nullptr, selectedPreset, root.getChildFile ("elsewhere.qvrp").getFullPathName());
            ASSERT_TRUE (processor.writePresetFile (root.getChildFile (path)).wasOk());
        };

        save ("b.qvrp", 2.0f);
        save ("A.qvrp", 4.0f);
        save ("Vintage/x.qvrp", 6.0f);
        // Neither folder holds a preset, directly or deeper down, and the menu test expects both
        // to be left out of the list.
        root.getChildFile ("Notes/readme.txt").create();
        root.getChildFile ("Deep/Emptier").createDirectory();

        // Two different ways to be invalid: foreign.qvrp is a well-formed ValueTree of another
        // type, while garbage.qvrp is plain text that is no tree at all. Both carry the preset
        // extension, so both are expected in the menu.
        juce::ValueTree foreign ("QV_HRN_1_0_0_DEFAULT_PRESET_MEMORY");
        juce::MemoryOutputStream stream;
        foreign.writeToStream (stream);
        root.getChildFile ("foreign.qvrp").replaceWithData (stream.getData(), stream.getDataSize());
        root.getChildFile ("garbage.qvrp").replaceWithText ("not a preset at all");

        // The saves above leave LO BOOST at 6 and a selected path that leads nowhere. Tests count
        // on starting from 0 and "Default", where no list entry is current.
        registry.setParamValue (nullptr, loBoost, 0.0f);
        registry.setNonAutomatableParamValue (nullptr, selectedPreset, "Default");
    }

    juce::File file (const char* path) const    { return root.getChildFile (path); }

    // The random suffix keeps test processes that run side by side out of each other's folder.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-preset-browser-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
};

// Walks the menu depth first, one line per item, with two more spaces for each level. A ticked
// item gets a suffix, so a plain expected line also states that the item has no tick.
void listMenu (const juce::PopupMenu& menu, const std::string& indent, Lines& lines)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        lines.push_back (indent + (item.isSeparator ? "---" : item.text.toStdString()) + (item.isTicked ? " ticked" : ""));

        if (item.subMenu != nullptr)
            listMenu (*item.subMenu, indent + "  ", lines);
    }
}

/** Finds an item of the preset menu by its text, in sub-menus too. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();

        // Titles of sub-menus are passed over, since a folder is not something to load. The result
        // points into the menu itself, and callers use it without a null check, so the text they
        // ask for must be there.
        if (item.text == text && item.subMenu == nullptr)
            return &item;

        if (item.subMenu != nullptr)
            if (auto* found = findItem (*item.subMenu, text))
                return found;
    }

    return nullptr;
}

// Member order matters: the tree comes before the window because the window is given its root, and
// it is destroyed after the window, so the folder outlives the editor that uses it.
struct Browser
{
    Browser() : window (true, juce::AudioProcessor::wrapperType_VST3, tree.root)
    {
        tree.build (window.processor());
        // The window was opened before build() swapped the files, so without a rescan the bar's
        // list could still describe the old contents.
        bar().rescanPresetFiles();
        // Alerts are noted by title instead of being shown, so no message box can hold up a test.
        // The lambda keeps a pointer to this Browser, which therefore must stay where it is.
        bar().showAlert = [this] (const juce::MessageBoxOptions& o) { alerts.push_back (o.getTitle().toStdString()); };
    }

    MenuBar& bar()                      { return window.editor().menuBar; }
    float loBoostNow()                  { return window.registry().getParamValue (loBoost); }
    juce::String selected()             { return window.registry().getNonAutomatableParamValue (selectedPreset).toString(); }
    std::string shown()                 { return bar().presetNameButton.text.toStdString(); }

    PresetTree tree;
    qvtest::EditorHarness window;
    std::vector<std::string> alerts;
};
} // namespace

//==============================================================================
TEST (PresetBrowser, MenuListsFoldersFirstThenFilesIgnoringCase)
{
    Browser b;
    b.bar().openPresetMenu();
    ASSERT_NE (b.bar().presetMenu, nullptr);

    Lines lines;
    listMenu (*b.bar().presetMenu, "", lines);
    EXPECT_EQ (lines, (Lines { "Vintage", "  x", "A", "b", "foreign", "garbage", "---",
                               "Save as...", "Open preset from file...", "Show preset folder..." }));
    // The call returns true only if a menu was open, which proves the menu was put on screen and
    // not merely built. Its items are still used below, after it has been dismissed.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // The two file items send the dialogs' commands.
    qvtest::CommandRecorder commands (b.window.processor());
    findItem (*b.bar().presetMenu, "Save as...")->action();
    findItem (*b.bar().presetMenu, "Open preset from file...")->action();
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (commands.take(), (std::vector<std::string> { "Save preset", "Load preset" }));
}

TEST (PresetBrowser, ArrowsStepThroughTheListAndLoadWithoutWrapping)
{
    Browser b;
    auto& bar = b.bar();
    qvtest::UiDriver ui (b.window.editor());
    const auto click = [&] (juce::Component& c) { ui.click (c, qvtest::UiDriver::centreOf (c)); };

    EXPECT_EQ (b.shown(), "Default");

    // The list runs x, A, b, foreign, garbage, with indices 0 to 4. Starting from -1, the rows
    // move the index to 0, 1, 2, 1, 0 and then leave it at 0.
    struct Row { juce::Component* arrow; std::string shown; float loBoost; const char* file; };
    const Row rows[] = {
        { &bar.presetNextButton, "x", 6.0f, "Vintage/x.qvrp" },   // from nothing selected: the first
        { &bar.presetNextButton, "A", 4.0f, "A.qvrp" },
        { &bar.presetNextButton, "b", 2.0f, "b.qvrp" },
        { &bar.presetPrevButton, "A", 4.0f, "A.qvrp" },
        { &bar.presetPrevButton, "x", 6.0f, "Vintage/x.qvrp" },
        { &bar.presetPrevButton, "x", 6.0f, "Vintage/x.qvrp" },   // the first: nothing happens
    };

    for (auto& row : rows)
    {
        click (*row.arrow);
        EXPECT_EQ (b.shown(), row.shown);
        EXPECT_FLOAT_EQ (b.loBoostNow(), row.loBoost) << row.shown;
        // The file's own stale selection never replaces the file just loaded.
        EXPECT_EQ (b.selected(), b.tree.file (row.file).getFullPathName()) << row.shown;
    }

    EXPECT_TRUE (b.alerts.empty());

    // At the last file the right arrow does nothing.
    bar.currentPreset = bar.presetFiles.size() - 1;
    // The index was set to 4 directly, because stepping there would load the two invalid files and
    // raise alerts. An empty log means that neither LO BOOST nor the selection was written again.
    qvtest::RegistryRecorder recorder (b.window.registry(), { loBoost }, { selectedPreset });
    click (bar.presetNextButton);
    EXPECT_TRUE (recorder.take().empty());
}

TEST (PresetBrowser, AFileThatIsNoPresetOfThisPluginRaisesTheAlertAndChangesNoParameter)
{
    Browser b;
    b.bar().openPresetMenu();
    juce::PopupMenu::dismissAllActiveMenus();

    for (auto name : { "foreign", "garbage" })
    {
        b.alerts.clear();
        // Only LO BOOST is watched: the selection is expected to change even when the load fails,
        // as the checks on the name and path below show.
        qvtest::RegistryRecorder recorder (b.window.registry(), { loBoost });
        findItem (*b.bar().presetMenu, name)->action();

        EXPECT_EQ (b.alerts, (std::vector<std::string> { "The preset file could not be opened." })) << name;
        EXPECT_TRUE (recorder.take().empty()) << name;
        EXPECT_EQ (b.shown(), name);
        EXPECT_EQ (b.selected(), b.tree.file ((juce::String (name) + ".qvrp").toRawUTF8()).getFullPathName());
    }

    // A file that cannot be read at all is reported too.
    b.alerts.clear();
    // This file never existed, so no menu item leads to it and the bar is called directly. Its
    // name is still expected on the button.
    b.bar().loadPresetFromFile (b.tree.file ("gone.qvrp"));
    EXPECT_EQ (b.alerts.size(), 1u);
    EXPECT_EQ (b.shown(), "gone");
}

TEST (PresetBrowser, TheSelectionFollowsTheRegistry)
{
    Browser b;

    struct Row { juce::String value; std::string shown; int index; };
    const Row rows[] = {
        { b.tree.file ("b.qvrp").getFullPathName(), "b", 2 },
        { b.tree.file ("B.QVRP").getFullPathName(), "b", 2 },     // the file system's case is not the list's
        { "Default", "Default", -1 },
        { b.tree.file ("moved.qvrp").getFullPathName(), "Default", -1 },
        { "Vintage/x.qvrp", "Default", -1 },                        // not an absolute path
    };

    // Row order carries meaning: "Default" follows a match, so it shows that an existing selection
    // is cleared, and the loop ends with index -1, which the arrow check below starts from.
    for (auto& row : rows)
    {
        b.window.setValue (selectedPreset, row.value);
        EXPECT_EQ (b.shown(), row.shown) << row.value;
        EXPECT_EQ (b.bar().currentPreset, row.index) << row.value;
    }

    // With nothing selected either arrow loads the first preset.
    b.bar().selectPreviousPreset();
    EXPECT_EQ (b.shown(), "x");
}

TEST (PresetBrowser, MenuItemsDoNothingOnceTheBarIsGone)
{
    Browser b;
    b.bar().openPresetMenu();
    juce::PopupMenu::dismissAllActiveMenus();
    // The actions are copied out of the menu while the bar still exists, since b.bar() must not be
    // used after closeWindow(). The registry and the processor remain usable, so the recorders can
    // be attached afterwards.
    const auto load = findItem (*b.bar().presetMenu, "A")->action;
    const auto save = findItem (*b.bar().presetMenu, "Save as...")->action;

    b.window.closeWindow();
    qvtest::RegistryRecorder recorder (b.window.registry(), { loBoost }, { selectedPreset });
    qvtest::CommandRecorder commands (b.window.processor());
    load();
    save();
    ASSERT_TRUE (qvtest::deliverPostedMessages());   // where what they posted would arrive

    EXPECT_TRUE (recorder.take().empty());
    EXPECT_TRUE (commands.take().empty());
}
