#include <gtest/gtest.h>

#include "DeviceSelectorRows.h"
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "SimulatedHidBus.h"

using namespace ParamData;

// The device selector kept open while units change. An open menu closes itself
// once no window of the program has the keyboard focus, so nothing else may
// have windows on the display meanwhile.
namespace
{
using namespace qvtest::selector;

juce::var valueOf (qvtest::EditorHarness& window, int id) { return window.registry().getNonAutomatableParamValue (id); }
} // namespace

TEST (DeviceSelector, TheOpenSelectorsRowsFollowTheUnits)
{
    // The first unit never reports, so its probe never ends and the second one
    // waits, free but with its serial number unknown.
    SimulatedHidBus bus;
    auto silent = bus.plug (97);
    silent->setReportInterval (0.0);
    bus.plug (98)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    window.setValue (shouldBeConnected, false);
    auto& bar = window.editor().menuBar;

    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        const auto list = processor.getHidManager()->getConnectionList();
        return list->size() == 2 && (*list)[1]->state == HRNqHidManager::ConnectionStatus::free && (*list)[1]->serialNumber < 0;
    }, 5000));

    // A menu closes itself when no window of the program has the keyboard
    // focus, as when the user turns to another program: one of ours has it.
    juce::Component focusHolder;
    focusHolder.setWantsKeyboardFocus (true);
    focusHolder.setBounds (0, 600, 100, 100);
    focusHolder.addToDesktop (0);
    focusHolder.setVisible (true);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        focusHolder.grabKeyboardFocus();
        return focusHolder.hasKeyboardFocus (false);
    }, 5000));

    // Both rows say -1, and neither offers a button (the first is being probed).
    bar.openDeviceSelector();
    const auto unknown = readSelector (bar);
    ASSERT_EQ (unknown.size(), 2u);

    for (auto& row : unknown)
    {
        EXPECT_EQ (row.text, "QV HRNq, connection ID: -1");
        EXPECT_FALSE (row.buttonShown) << row;
    }

    // Both units tell their numbers while the selector stays open: the rows on
    // screen show them, each with its CONNECT.
    silent->sendReport();
    const std::vector<Row> known { { 1, "QV HRNq, connection ID: 97", "CONNECT", true, false },
                                   { 2, "QV HRNq, connection ID: 98", "CONNECT", true, false } };
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return readSelector (bar) == known; }, 5000))
        << ::testing::PrintToString (readSelector (bar));
    EXPECT_EQ (bar.getNumDeviceSelectorOpenings(), 1) << "the selector was closed and opened again";

    for (juce::PopupMenu::MenuItemIterator it (*bar.deviceMenu); it.next();)
        EXPECT_TRUE (it.getItem().customComponent->isShowing()) << "a row that is not on screen";

    // A unit that leaves takes its row with it.
    bus.unplug (*silent);
    EXPECT_TRUE (qvtest::pumpUntil ([&]
    {
        return readSelector (bar) == std::vector<Row> { { 1, "QV HRNq, connection ID: 98", "CONNECT", true, false } };
    }, 5000)) << ::testing::PrintToString (readSelector (bar));

    // The row's CONNECT connects.
    pressRowOf (bar, 98);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 98);
    juce::PopupMenu::dismissAllActiveMenus();
    window.closeWindow();
}
