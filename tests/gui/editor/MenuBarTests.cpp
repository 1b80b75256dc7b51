/*
 * Tests the menu bar inside an editor window, in both directions. Clicks go in through a UiDriver,
 * and what they cause is read from two recorders, one for registry writes and one for commands
 * sent to the processor. The other way round, values are written to the registry and the bar's
 * label, switches and enablement are read back. Recorders are set up after a test's preparations,
 * so that these don't appear in the logs, and each take() is compared with the exact entries
 * expected since the one before.
 */
#include <gtest/gtest.h>

#include "CommandRecorder.h"
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

/** Clicks c with the given mouse button, as a user would. */
void clickWith (qvtest::UiDriver& ui, juce::Component& c, juce::ModifierKeys button)
{
    ui.click (c, qvtest::UiDriver::centreOf (c), button);
    // What a click sets off may arrive as a posted message, so these are delivered before the
    // caller looks at the result.
    EXPECT_TRUE (qvtest::deliverPostedMessages());
}

// The reference is good only while the window is open; after closeWindow() it must not be used.
MenuBar& menuBarOf (qvtest::EditorHarness& window)  { return window.editor().menuBar; }
} // namespace

//==============================================================================
TEST (MenuBar, EachButtonWritesTheRegistryOrSendsItsCommand)
{
    qvtest::EditorHarness window;
    auto& bar = menuBarOf (window);

    // Snapshots count from 0 in the registry and from 1 on screen, so 5 is shown as "6".
    window.registry().setParamValue (nullptr, snapshot, 5.0f);
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    // The registry keeps these up to date; here they are set by hand, after its own turn.
    for (auto id : { canUndo, canRedo, canPaste })
        window.setValue (id, true);

    using Target = std::function<juce::Component& (MenuBar&)>;
    // The items live in an array and the other buttons are members of their own, so each row holds
    // a function that turns the bar into the component to click.
    auto item = [] (int index) { return [index] (MenuBar& b) -> juce::Component& { return *b.items[index]; }; };

    // The registry and commands fields list everything a click may cause among the watched
    // parameters; an empty list means that nothing of the kind may happen. The last field is the
    // snapshot number shown afterwards.
    struct Row
    {
        const char* what;
        Target target;
        juce::ModifierKeys button;
        Log registry;
        std::vector<std::string> commands;
        const char* snapshotShown;
    };

    // The rows share one window and depend on their order: "next" moves the snapshot from 5 to 6,
    // shown as "7", and "previous" brings it back to 5. Each "off" row undoes the "on" row before
    // it. The snapshot is written between a begin and an end, while the switches write a single
    // "na" entry with their parameter's number and new value.
    const Row rows[] = {
        { "undo", item (MenuBar::undoItem), leftButton, {}, { "undo" }, "6" },
        { "redo", item (MenuBar::redoItem), leftButton, {}, { "redo" }, "6" },
        { "copy", item (MenuBar::copyItem), leftButton, {}, { "copy" }, "6" },
        { "paste", item (MenuBar::pasteItem), leftButton, {}, { "paste" }, "6" },
        { "reset", item (MenuBar::resetItem), leftButton, {}, { "resetPreset" }, "6" },
        { "reset, right button", item (MenuBar::resetItem), rightButton, {}, { "resetPreset" }, "6" },
        { "next snapshot", [] (MenuBar& b) -> juce::Component& { return b.snapNextButton; }, leftButton,
          { "begin 12", "set 12 6", "end 12" }, {}, "7" },
        { "previous snapshot", [] (MenuBar& b) -> juce::Component& { return b.snapPrevButton; }, leftButton,
          { "begin 12", "set 12 5", "end 12" }, {}, "6" },
        { "analyser on", [] (MenuBar& b) -> juce::Component& { return b.analyserButton; }, leftButton,
          { "na 30 1" }, {}, "6" },
        { "analyser off", [] (MenuBar& b) -> juce::Component& { return b.analyserButton; }, leftButton,
          { "na 30 0" }, {}, "6" },
        { "audition on", [] (MenuBar& b) -> juce::Component& { return b.auditionButton; }, leftButton,
          { "na 47 1" }, {}, "6" },
        { "analyser settings on", [] (MenuBar& b) -> juce::Component& { return b.analyserSettingsButton; }, leftButton,
          { "na 44 1" }, {}, "6" },
        { "analyser settings off", [] (MenuBar& b) -> juce::Component& { return b.analyserSettingsButton; }, leftButton,
          { "na 44 0" }, {}, "6" },
        { "snapshot label", [] (MenuBar& b) -> juce::Component& { return b.snapshotLabel; }, leftButton,
          { "na 4 1" }, {}, "6" },
    };

    qvtest::UiDriver ui (window.editor());
    qvtest::RegistryRecorder recorder (window.registry(), { snapshot }, { snapshotVisible, analyserOnOff, analyserSettingsWindowOpen, auditingOption });
    qvtest::CommandRecorder commands (window.processor());

    for (auto& row : rows)
    {
        clickWith (ui, row.target (bar), row.button);

        EXPECT_EQ (recorder.take(), row.registry) << row.what;
        EXPECT_EQ (commands.take(), row.commands) << row.what;
        EXPECT_EQ (bar.snapNumberButton.text, row.snapshotShown) << row.what;
    }

    // The switches show what they wrote; the label's click starts opening the strip.
    EXPECT_FALSE (bar.analyserButton.getToggleState());
    // Audition was clicked once and so stays on, while the analyser was clicked twice.
    EXPECT_TRUE (bar.auditionButton.getToggleState());
    EXPECT_NE (window.editor().snapshotsPanel.state, juce::QvSnapshotsAnimated::closed);
}

TEST (MenuBar, SnapshotArrowsStopAtEitherEndButStillWrite)
{
    qvtest::EditorHarness window;
    auto& bar = menuBarOf (window);
    qvtest::UiDriver ui (window.editor());
    qvtest::RegistryRecorder recorder (window.registry(), { snapshot });

    // At index 0 the arrow has nowhere to go, yet it still writes 0 as a full begin, set and end.
    clickWith (ui, bar.snapPrevButton, leftButton);
    EXPECT_EQ (recorder.take(), (Log { "begin 12", "set 12 0", "end 12" }));
    EXPECT_EQ (bar.snapNumberButton.text, "1");

    window.registry().setParamValue (nullptr, snapshot, 31.0f);
    // Throws away the entries of the write above, so that the next log holds the click alone.
    recorder.take();
    clickWith (ui, bar.snapNextButton, leftButton);
    // 31 is the last index, shown as "32", so the arrow writes it again instead of going on to 32
    // or round to 0.
    EXPECT_EQ (recorder.take(), (Log { "begin 12", "set 12 31", "end 12" }));
    EXPECT_EQ (bar.snapNumberButton.text, "32");
}

TEST (MenuBar, ShowsWhatTheRegistryHolds)
{
    qvtest::EditorHarness window (false);
    auto& bar = menuBarOf (window);
    auto& registry = window.registry();

    struct Row { float value; const char* shown; };
    // Fractions are cut off, not rounded: 4.9 becomes index 4 and shows "5". Values out of range
    // go to the nearest end, so 40 shows "32" and -3 shows "1".
    for (auto row : { Row { 4.9f, "5" }, Row { 0.0f, "1" }, Row { 40.0f, "32" }, Row { -3.0f, "1" }, Row { 31.0f, "32" } })
    {
        registry.setParamValue (nullptr, snapshot, row.value);
        // No messages are delivered after the write, so the label has to follow within the call
        // itself.
        EXPECT_EQ (bar.snapNumberButton.text, row.shown) << row.value;
    }

    for (auto [id, item] : { std::pair { canUndo, MenuBar::undoItem }, { canRedo, MenuBar::redoItem }, { canPaste, MenuBar::pasteItem } })
    {
        window.setValue (id, true);
        EXPECT_TRUE (bar.items[item]->isEnabled());
        window.setValue (id, false);
        EXPECT_FALSE (bar.items[item]->isEnabled());
    }

    // Switched from elsewhere: the switch follows without writing anything back.
    qvtest::RegistryRecorder recorder (registry, {}, { analyserOnOff, auditingOption, analyserSettingsWindowOpen });
    window.setValue (analyserOnOff, true);
    window.setValue (auditingOption, true);
    EXPECT_TRUE (bar.analyserButton.getToggleState());
    EXPECT_TRUE (bar.auditionButton.getToggleState());
    // These are the two writes made by the test itself; a switch that wrote back when it followed
    // would add a third entry.
    EXPECT_EQ (recorder.take(), (Log { "na 30 1", "na 47 1" }));
}

TEST (MenuBar, ADisabledButtonIgnoresClicks)
{
    qvtest::EditorHarness window;
    auto& bar = menuBarOf (window);
    window.setValue (canUndo, false);
    window.setValue (canPaste, false);

    qvtest::UiDriver ui (window.editor());
    qvtest::CommandRecorder commands (window.processor());

    clickWith (ui, *bar.items[MenuBar::undoItem], leftButton);
    clickWith (ui, *bar.items[MenuBar::pasteItem], leftButton);
    // The right button is tried as well, because on an enabled paste button it opens a menu
    // instead of sending a command.
    clickWith (ui, *bar.items[MenuBar::pasteItem], rightButton);

    EXPECT_TRUE (commands.take().empty());
    EXPECT_EQ (bar.pasteMenu, nullptr);
}

TEST (MenuBar, RightClickOnPasteOffersPasteToAllAndTheItemIsSafeOnceTheBarIsGone)
{
    qvtest::EditorHarness window;
    auto& bar = menuBarOf (window);
    window.setValue (canPaste, true);

    qvtest::UiDriver ui (window.editor());
    qvtest::CommandRecorder commands (window.processor());

    clickWith (ui, *bar.items[MenuBar::pasteItem], rightButton);
    // Opening the menu must not paste anything yet.
    EXPECT_TRUE (commands.take().empty());
    ASSERT_NE (bar.pasteMenu, nullptr);

    std::vector<juce::PopupMenu::Item> entries;
    for (juce::PopupMenu::MenuItemIterator it (*bar.pasteMenu); it.next();)
        entries.push_back (it.getItem());

    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "Paste to all snapshots");
    // The result is true only if a menu was open, which shows that it really was on screen and not
    // merely built.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // This copy outlives both the menu and the bar, so it can be run again after the window has
    // closed.
    const auto action = entries[0].action;
    action();
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (commands.take(), (std::vector<std::string> { "pasteToAll" }));

    window.closeWindow();
    // The recorder listens to the processor, which is still there, so a command sent by the
    // left-over action would be caught. The action has to notice that its bar is gone and do
    // nothing.
    action();
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_TRUE (commands.take().empty());
}

TEST (MenuBar, LayoutAtTheWindowsDoubledSize)
{
    qvtest::EditorHarness window (false);
    auto& bar = menuBarOf (window);
    // The fixed positions below hold only for this size, so the test stops here if it differs.
    ASSERT_EQ (bar.getWidth(), 2664);
    ASSERT_EQ (bar.getHeight(), 50);

    auto& undo = *bar.items[MenuBar::undoItem];
    auto& copy = *bar.items[MenuBar::copyItem];
    auto& paste = *bar.items[MenuBar::pasteItem];
    auto& reset = *bar.items[MenuBar::resetItem];

    // m = 40 between groups, g = 20 around each word, icons as wide as the bar is high.
    EXPECT_EQ (bar.items[MenuBar::mainMenuItem]->getBounds(), juce::Rectangle<int> (0, 0, 50, 50));
    EXPECT_EQ (bar.items[MenuBar::redoItem]->getX(), undo.getRight());
    EXPECT_EQ (bar.snapshotLabel.getX(), bar.items[MenuBar::redoItem]->getRight() + 40);
    EXPECT_EQ (bar.snapshotLabel.getWidth(), bar.snapshotLabel.getContentWidthForHeight (30.0f) + 20);
    EXPECT_EQ (bar.snapNextButton.getWidth(), 50);
    EXPECT_EQ (copy.getX(), bar.snapNextButton.getRight() + 40);
    EXPECT_EQ (copy.getWidth(), copy.getContentWidthForHeight (30.0f) + 20);
    EXPECT_EQ (paste.getX(), copy.getRight());
    EXPECT_EQ (reset.getX(), paste.getRight() + 40);
    // The right edge is at 2604 + 50 = 2654, which leaves 10 free at the end of the bar.
    EXPECT_EQ (bar.items[MenuBar::connectionItem]->getBounds(), juce::Rectangle<int> (2604, 0, 50, 50));

    // The block from undo to "Reset" is centred (integer halving may leave a pixel).
    EXPECT_NEAR (undo.getX(), 2664 - reset.getRight(), 1);

    // The right-hand group is laid out leftwards from the connection icon: the settings button
    // starts at 2534, the analyser button at 2454 and the audition button at 2389, which leaves a
    // gap of 15 after its 50.
    EXPECT_EQ (bar.analyserSettingsButton.getBounds(), juce::Rectangle<int> (2604 - 50 - 20, 0, 50, 50));
    EXPECT_EQ (bar.analyserButton.getBounds(), juce::Rectangle<int> (2534 - 80, 0, 80, 50));
    EXPECT_EQ (bar.auditionButton.getBounds(), juce::Rectangle<int> (2454 - 65, 0, 50, 50));

    // The words sit at their content height.
    EXPECT_FLOAT_EQ (static_cast<juce::MenuBarTextButton&> (copy).font.getHeight(), 30.0f);
}
