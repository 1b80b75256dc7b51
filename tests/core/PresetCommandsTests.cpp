/*
 * Drives the preset commands as the user would, with the message boxes replaced by a recorder so
 * that nothing waits for a click. The fixture installs a function that stores each box with its
 * callback, and a test answers by calling press. Saving, loading and asking take effect within the
 * call, while the reset command and a snapshot's recall need the message loop to run. Files are
 * kept in one folder that is created before each test and deleted after it.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "RecordingListeners.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
/** Stands in for the message boxes the user would see. */
struct MessageBoxes
{
    struct Shown
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> callback;
    };

    /** Presses a button of the newest box: 1 is the first of two, 0 the other. */
    void press (int button)
    {
        // An assertion inside a helper leaves only the helper. The calling test is marked as
        // failed but carries on.
        ASSERT_FALSE (shown.empty());
        auto callback = shown.back().callback;
        // The box is removed before its callback runs, because the callback may show another one.
        // Removing it afterwards would take away the new box and keep the answered one. The
        // callback is copied first, since the stored one goes with the entry.
        shown.pop_back();

        if (callback != nullptr)
            callback (button);
    }

    std::vector<Shown> shown;
};

struct PresetCommands : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        // The processor keeps this function and with it a pointer to the fixture. boxes is
        // declared before processor and is therefore destroyed after it.
        processor.setMessageBoxFunction ([this] (const juce::MessageBoxOptions& o, std::function<void (int)> c)
        {
            boxes.shown.push_back ({ o, std::move (c) });
        });
    }

    void TearDown() override { folder.deleteRecursively(); }

    MessageBoxes boxes;

    // Has to come before processor, whose initialiser builds its own folder path from this one.
    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("qv-dialogs") };
    HRNqPluginInstance processor { folder.getChildFile ("presets") };
    HRNqParamsManager& registry = processor.getParamsManager();
};

TEST_F (PresetCommands, ResetSetsEveryDefaultButTheSnapshotAsOneBatch)
{
    registry.setParamValue (nullptr, snapshot, 4.0f);
    // The recall is only posted by the setter. Left pending, it would run later and overwrite the
    // values set below.
    ASSERT_TRUE (qvtest::deliverPostedMessages());   // the snapshot's recall

    for (int id = 0; id < numParams; ++id)
        if (id != snapshot)
            registry.setParamValue (nullptr, id, paramMaximum[id]);

    qvtest::RecordingParamListener heard;
    qvtest::RecordingNonAutomatableListener codes;

    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&heard, id, juce::QvParamsManager::registerSilently);

    registry.addNonAutomatableParamListener (&codes, accessibilityCommand, juce::QvParamsManager::registerSilently);

    processor.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::resetPreset));
    // The command is queued, not run by sendCommand, so the loop has to turn until nothing is
    // pending.
    ASSERT_TRUE (qvtest::pumpUntil ([this] { return processor.getNumPendingCommands() == 0; }));

    for (int id = 0; id < numParams; ++id)
    {
        EXPECT_EQ (registry.getParamValue (id), id == snapshot ? 4.0f : snapshotRowDefaults[id]) << paramName[id];
        // One gesture for each parameter that is reset, and none for the snapshot, which keeps its
        // 4.
        EXPECT_EQ (heard.countGestures (id, true), id == snapshot ? 0 : 1) << paramName[id];
        registry.removeParamListener (&heard, id);
    }

    // The stored row of the selected snapshot has to follow the reset too; otherwise recalling
    // snapshot 4 would bring the old gain back.
    EXPECT_FLOAT_EQ (registry.getPresetManager().snapshots[4][gain], 0.0f);
    // The batch is framed by two codes, 4 first and 0 after it, and their order matters.
    ASSERT_EQ (codes.events.size(), 2u);
    EXPECT_EQ ((int) codes.events[0].second, 4);
    EXPECT_EQ ((int) codes.events[1].second, 0);
    registry.removeNonAutomatableParamListener (&codes, accessibilityCommand);
}

TEST_F (PresetCommands, ASavedPresetLoadsBackInAnotherInstance)
{
    registry.setParamValue (nullptr, loBoost, 6.2f);
    registry.setParamValue (nullptr, hpfEngage, 1.0f);
    // Not a host parameter, but part of the preset. Its default is -90, so reading -60 in the
    // other instance proves that the value came from the file.
    registry.setNonAutomatableParamValue (nullptr, analyserZoom, -60.0);

    processor.savePresetAs (folder.getChildFile ("Low Lift"));
    EXPECT_TRUE (boxes.shown.empty());
    const auto file = folder.getChildFile ("Low Lift.qvrp");
    ASSERT_TRUE (file.existsAsFile());
    // A successful save or load makes the file's folder the one where the next dialog starts.
    EXPECT_EQ (processor.getPresetDialogFolder(), folder);

    HRNqPluginInstance other (folder.getChildFile ("presets"));
    other.loadPresetFrom (file);
    EXPECT_FLOAT_EQ (other.getParamsManager().getParamValue (loBoost), 6.2f);
    EXPECT_FLOAT_EQ (other.getParamsManager().getParamValue (hpfEngage), 1.0f);
    EXPECT_DOUBLE_EQ ((double) other.getParamsManager().getNonAutomatableParamValue (analyserZoom), -60.0);
    EXPECT_EQ (other.getPresetDialogFolder(), folder);
}

TEST_F (PresetCommands, ANameWithADotIsSavedWhole)
{
    for (auto name : { "Vocal 2.0", "Drums v1.5 (soft)", "Bass.old" })
    {
        // The ending is added to the name, not exchanged for what follows the last dot. Replacing
        // it would turn "Vocal 2.0" into "Vocal 2.qvrp", so two versions could end up in one file.
        processor.savePresetAs (folder.getChildFile (name));
        EXPECT_TRUE (folder.getChildFile (juce::String (name) + ".qvrp").existsAsFile()) << name;
    }

    EXPECT_FALSE (folder.getChildFile ("Vocal 2.qvrp").exists());
    EXPECT_FALSE (folder.getChildFile ("Bass.qvrp").exists());
    EXPECT_TRUE (boxes.shown.empty());
}

TEST_F (PresetCommands, LoadingSomethingElseChangesNothingAndSaysNothing)
{
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a preset");
    // Differs from gain's default of 0, so a load that fell back to the defaults would change the
    // saved state and be noticed.
    registry.setParamValue (nullptr, gain, 2.0f);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    processor.loadPresetFrom (text);
    processor.loadPresetFrom (folder.getChildFile ("missing.qvrp"));
    processor.loadPresetFrom (juce::File());   // cancelled

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_TRUE (boxes.shown.empty());
}

TEST_F (PresetCommands, SavingOverAFileTheUserDidNotChooseAsksFirst)
{
    const auto existing = folder.getChildFile ("Air +1.5.qvrp");
    existing.replaceWithText ("the user's own preset");
    registry.setParamValue (nullptr, hiBoost, 5.0f);

    // "Air +1.5" is saved as "Air +1.5.qvrp"; the file dialog only checked "Air +1.5".
    processor.savePresetAs (folder.getChildFile ("Air +1.5"));
    ASSERT_EQ (boxes.shown.size(), 1u);
    // Refers to an entry of the vector and is valid only until press removes that entry.
    const auto& question = boxes.shown.back().options;
    EXPECT_TRUE (question.getMessage().contains ("\"Air +1.5\""));
    EXPECT_EQ (question.getButtonText (0), "Replace");
    EXPECT_EQ (question.getButtonText (1), "Cancel");

    // Button numbers and text indices differ: press (0) is "Cancel", whose text has index 1, and
    // press (1) is "Replace" with index 0.
    boxes.press (0);
    EXPECT_EQ (existing.loadFileAsString(), "the user's own preset");

    processor.savePresetAs (folder.getChildFile ("Air +1.5"));
    boxes.press (1);
    EXPECT_TRUE (boxes.shown.empty());

    juce::MemoryBlock saved, state;
    ASSERT_TRUE (existing.loadFileAsData (saved));
    processor.getStateInformation (state);
    // A preset file holds exactly the bytes of getStateInformation, so equality shows a complete
    // replacement with nothing left of the old text.
    EXPECT_EQ (saved, state);
}

TEST_F (PresetCommands, AFailedSaveIsReported)
{
    const auto notAFolder = folder.getChildFile ("plain file");
    notAFolder.replaceWithText ("x");

    // A plain file stands where a folder is needed, so the write cannot succeed. writePresetFile
    // only returns the failure; showing it is left to savePresetAs.
    EXPECT_TRUE (processor.writePresetFile (notAFolder.getChildFile ("p.qvrp")).failed());

    processor.savePresetAs (notAFolder.getChildFile ("p"));
    ASSERT_EQ (boxes.shown.size(), 1u);
    EXPECT_EQ (boxes.shown[0].options.getTitle(), "The preset could not be saved.");
    EXPECT_TRUE (boxes.shown[0].options.getMessage().contains ("plain file"));
    EXPECT_EQ (boxes.shown[0].options.getIconType(), juce::MessageBoxIconType::WarningIcon);

    // The same after the user agreed to replace another file.
    const auto blocked = folder.getChildFile ("Blocked.qvrp");
    // A folder with the target's name counts as something to replace, so the question appears, but
    // it cannot be overwritten by a file.
    blocked.createDirectory();
    processor.savePresetAs (folder.getChildFile ("Blocked"));
    boxes.press (1);
    // The first warning was never answered. The question made two boxes, pressing "Replace"
    // removed it, and the failed write added a new warning, which makes two again.
    ASSERT_EQ (boxes.shown.size(), 2u);
    EXPECT_EQ (boxes.shown.back().options.getTitle(), "The preset could not be saved.");
}
} // namespace
