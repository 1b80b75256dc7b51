/*
 * Tests the device selector in the menu bar against simulated HID units: which rows it lists, what
 * their buttons do, and when the claiming timer may open it. A test usually plugs units into a
 * SimulatedHidBus, opens an editor window, stops the processor's timer and waits until the units
 * are probed; from then on a claim comes from a pressed row or from a turn of the timer that the
 * test takes itself. Three parameters carry the state: shouldBeConnected is the user's wish,
 * connectedDevSn the chosen unit, and isConnected the result, which follows later and has to be
 * waited for. The bus is declared first so that it outlives the windows and instances using it.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "TimerMark.h"
#include "SimulatedHidBus.h"
#include "UiDriver.h"
#include "gui/theme/QvIdentifiers.h"
#include "DeviceSelectorRows.h"

using namespace ParamData;

namespace
{
using namespace qvtest::selector;

// True once exactly count units are listed, each free and with a known serial number. A negative
// number means not yet known, while 0 is a valid one. It turns false again as soon as a unit is
// claimed, so it suits only the time before a claim.
bool probed (HRNqPluginInstance& p, int count)
{
    const auto list = p.getHidManager()->getConnectionList();

    if (list->size() != count)
        return false;

    for (auto* c : *list)
        if (c->serialNumber < 0 || c->state != HRNqHidManager::ConnectionStatus::free)
            return false;

    return true;
}

juce::var valueOf (qvtest::EditorHarness& window, int id) { return window.registry().getNonAutomatableParamValue (id); }
} // namespace

//==============================================================================
TEST (DeviceSelector, ListsTheUnitsAndConnectsAndDisconnects)
{
    SimulatedHidBus bus;

    // Serial number 0: its low 32 bits would be the menu's "nothing chosen".
    for (auto serial : { 0u, 77u, 78u })
        bus.plug (serial)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    // The claiming timer must not act between the steps below; it is started again near the end of
    // the test.
    processor.stopTimer();
    // With no wish to connect, the units stay free until a row is pressed.
    window.setValue (shouldBeConnected, false);

    auto& bar = window.editor().menuBar;
    auto& indicator = bar.getConnectionIndicator();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 3); }, 5000));
    EXPECT_TRUE (indicator.isBlinking());

    qvtest::UiDriver ui (window.editor());
    ui.click (indicator, qvtest::UiDriver::centreOf (indicator));
    // Item IDs count from 1 in list order and do not depend on the serial number, so unit 0 gets a
    // usable ID as well.
    EXPECT_EQ (readSelector (bar), (std::vector<Row> { { 1, "QV HRNq, connection ID: 0", "CONNECT", true, false },
                                                       { 2, "QV HRNq, connection ID: 77", "CONNECT", true, false },
                                                       { 3, "QV HRNq, connection ID: 78", "CONNECT", true, false } }));

    pressRowOf (bar, 77);
    // The wish and the serial number are stored within the click, so they are checked without
    // waiting; the connection itself comes later.
    EXPECT_TRUE ((bool) valueOf (window, shouldBeConnected));
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 77);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
    EXPECT_FALSE (indicator.isBlinking());
    // With both colours the same, the indicator looks steady whatever its blink phase.
    EXPECT_EQ (indicator.normalColour, indicator.blinkColour);

    bar.openDeviceSelector();
    EXPECT_EQ (readSelector (bar), (std::vector<Row> { { 1, "QV HRNq, connection ID: 0", "CONNECT", true, false },
                                                       { 2, "QV HRNq, connection ID: 77", "DISCONNECT", true, true },
                                                       { 3, "QV HRNq, connection ID: 78", "CONNECT", true, false } }));

    // Connecting to another unit gives this one back first, then claims.
    pressRowOf (bar, 78);
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 78);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        // Opened anew at each try, so that the rows show the state of that moment and not the one
        // at the click.
        bar.openDeviceSelector();
        const auto rows = readSelector (bar);
        // The row lights once the claim is made; "IS CONNECTED" follows when the unit has opened.
        return rows.size() == 3 && rows[2].lit && rows[1].button == "CONNECT" && rows[1].buttonShown
               && (bool) valueOf (window, isConnected);
    }, 5000)) << ::testing::PrintToString (readSelector (bar));

    // This row now says DISCONNECT, so the press takes back the wish, and the connection ends some
    // time after.
    pressRowOf (bar, 78);
    EXPECT_FALSE ((bool) valueOf (window, shouldBeConnected));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! (bool) valueOf (window, isConnected); }, 5000));

    // The claiming timer claims nothing while the user wants no unit.
    // A claim would put a new bridge in place.
    const auto* bridge = processor.getHidBridge();
    processor.startTimer (1000);
    ASSERT_TRUE (qvtest::letTimersRun (1000));   // the claiming timer has had its turn
    // Anything the timer's turn has posted must arrive before the bridge is compared.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (processor.getHidBridge(), bridge);
    EXPECT_FALSE ((bool) valueOf (window, isConnected));
    EXPECT_TRUE (indicator.isBlinking());
    // A menu left open would still be modal when the next test begins.
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST (DeviceSelector, AUnitOfAnotherInstanceShowsNoButtonAndTheProcessorCanAskForTheSelector)
{
    SimulatedHidBus bus;
    bus.plug (5)->setReportInterval (5.0);
    bus.plug (6)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    window.processor().stopTimer();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (window.processor(), 2); }, 5000));

    // A second plug-in instance in the same process, with the same simulated bus in view.
    HRNqPluginInstance other;
    other.stopTimer();
    other.getParamsManager().setNonAutomatableParamValue (nullptr, connectedDevSn, (juce::int64) 6);
    // One turn of the claiming timer, taken by hand, claims the unit whose serial number was just
    // stored.
    other.timerCallback();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (bool) other.getParamsManager().getNonAutomatableParamValue (isConnected); }, 5000));

    auto& bar = window.editor().menuBar;
    // The command is carried out later, so the test waits for the menu to exist.
    window.processor().sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::showDeviceSelector));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return bar.deviceMenu != nullptr; }, 2000));

    // Unit 6 is held by the other instance: its row says DISCONNECT but offers no button, and it
    // is not lit because it is not connected here.
    EXPECT_EQ (readSelector (bar), (std::vector<Row> { { 1, "QV HRNq, connection ID: 5", "CONNECT", true, false },
                                                       { 2, "QV HRNq, connection ID: 6", "DISCONNECT", false, false } }));
    // The result is true only if a menu was really on screen.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    window.closeWindow();
}

TEST (DeviceSelector, TwoInstancesKeepTheirUnitsThroughUnplugAndReplugWhileTheSelectorIsShown)
{
    SimulatedHidBus bus;
    // The handles are kept so that the very same unit can be plugged in again after each
    // unplugging.
    auto unitA = bus.plug (5);
    auto unitB = bus.plug (6);

    for (auto* unit : { unitA.get(), unitB.get() })
        unit->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));

    HRNqPluginInstance other;
    other.stopTimer();

    const auto connected = [] (HRNqPluginInstance& p) { return (bool) p.getParamsManager().getNonAutomatableParamValue (isConnected); };
    // Claims as an instance with a saved unit does: the serial number is stored first, then the
    // timer's turn looks for it.
    const auto claim = [] (HRNqPluginInstance& p, juce::int64 serial)
    {
        p.getParamsManager().setNonAutomatableParamValue (nullptr, connectedDevSn, serial);
        p.timerCallback();
    };

    claim (processor, 5);
    claim (other, 6);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return connected (processor) && connected (other); }, 5000));

    auto& bar = window.editor().menuBar;

    // Repeated so that the second and third rounds start from a unit that has already been away
    // and come back.
    for (int round = 0; round < 3; ++round)
    {
        // The selector is open while the unit goes, so its rows refer to a list that changes under
        // them.
        bar.openDeviceSelector();
        ASSERT_NE (bar.deviceMenu, nullptr);

        bus.unplug (*unitA);
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! connected (processor); }, 5000)) << round;
        // Losing one unit must not disturb the other instance's connection.
        EXPECT_TRUE (connected (other)) << round;

        // The claiming timer finds nothing to claim while the unit is away.
        const auto* bridge = processor.getHidBridge();
        processor.timerCallback();
        ASSERT_TRUE (qvtest::deliverPostedMessages()) << round;
        EXPECT_EQ (processor.getHidBridge(), bridge) << round;   // a claim would put a new bridge in place
        EXPECT_FALSE (connected (processor)) << round;

        bus.plug (unitA);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
        {
            // The timer is stopped, so each try takes its turn by hand. The early ones may find
            // nothing, as a replugged unit has to be probed before it can be claimed.
            processor.timerCallback();
            return connected (processor);
        }, 5000)) << round;

        EXPECT_TRUE (connected (other)) << round;
        // The chosen serial number survives the unplugging, which is how the instance finds its
        // own unit again.
        EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 5);

        // A replugged unit joins the end of the list.
        bar.openDeviceSelector();
        // Unit 5 was first in the list before the first round. Each replugging puts it behind unit
        // 6, so the order is the same in all three rounds.
        EXPECT_EQ (readSelector (bar), (std::vector<Row> { { 1, "QV HRNq, connection ID: 6", "DISCONNECT", false, false },
                                                           { 2, "QV HRNq, connection ID: 5", "DISCONNECT", true, true } })) << round;
    }

    juce::PopupMenu::dismissAllActiveMenus();
    window.closeWindow();
}

TEST (DeviceSelector, AUnitThatCannotBeOpenedSaysWhyAndTheOthersStillConnect)
{
    SimulatedHidBus bus;
    auto refused = bus.plug (41);
    refused->setAccessDenied (true);   // as a node without the udev rule
    refused->setReportInterval (5.0);
    bus.plug (42)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    auto& bar = window.editor().menuBar;

    // probed would stay false here, because the refused unit never gives its serial number. The
    // wait is for a problem on the first unit and a free second one; the size is checked before
    // either is looked at.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        const auto list = processor.getHidManager()->getConnectionList();
        return list->size() == 2 && (*list)[0]->problem != 0 && (*list)[1]->state == HRNqHidManager::ConnectionStatus::free;
    }, 5000));

    bar.openDeviceSelector();
    // A unit that could not be opened keeps the serial number -1, offers no button and carries the
    // reason in its row.
    EXPECT_EQ (readSelector (bar), (std::vector<Row> {
        { 1, "QV HRNq, connection ID: -1", "CONNECT", false, false, "No permission to open it: the udev rule from the README is missing" },
        { 2, "QV HRNq, connection ID: 42", "CONNECT", true, false } }));

    // The refused unit ahead of it in the list must not keep this one from connecting.
    pressRowOf (bar, 42);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 42);
    window.closeWindow();
}

TEST (DeviceSelector, ConnectingToAnotherUnitWhileHoldingOneClaimsItAtOnce)
{
    SimulatedHidBus bus;
    bus.plug (61)->setReportInterval (5.0);
    bus.plug (62)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    auto& bar = window.editor().menuBar;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));

    // Finds the unit claimed by this processor's bridge. The null check matters: without it, a
    // processor with no bridge would match any unclaimed unit. The 0 returned for no claim cannot
    // be mistaken for a unit, as the ones here are 61 and 62.
    auto claimedHere = [&]
    {
        const auto list = processor.getHidManager()->getConnectionList();

        for (auto* c : *list)
            if (c->claimedBy != nullptr && c->claimedBy == processor.getHidBridge())
                return c->serialNumber;

        return (juce::int64) 0;
    };

    bar.openDeviceSelector();
    pressRowOf (bar, 61);
    // No messages are pumped between the press and this check, so the claim must have been made
    // inside the click.
    EXPECT_EQ (claimedHere(), 61);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));

    // The unit held is given back and the chosen one claimed within the click,
    // without waiting for the claiming timer.
    bar.openDeviceSelector();
    pressRowOf (bar, 62);
    EXPECT_EQ (claimedHere(), 62);
    // Still stopped, so no turn of the claiming timer can have made the claim.
    EXPECT_FALSE (processor.isTimerRunning());
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 62);
    window.closeWindow();
}

TEST (DeviceSelector, TheClaimingTimerAsksForTheSelectorOnlyWhileNothingIsOpenAndNotAgainUntilAUnitComesOrGoes)
{
    SimulatedHidBus bus;
    bus.plug (71)->setReportInterval (5.0);
    bus.plug (72)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    auto& bar = window.editor().menuBar;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));

    auto& modal = *juce::ModalComponentManager::getInstance();
    // Modal components are taken off asynchronously, so the test has to wait for the count to fall
    // to 0.
    auto noneOpen = [&] { return qvtest::pumpUntil ([&] { return modal.getNumModalComponents() == 0; }); };
    auto openings = [&] { return bar.getNumDeviceSelectorOpenings(); };

    // One turn of the claiming timer: two free units and no saved one, so it asks.
    auto tick = [&]
    {
        // No pending commands means that the request, if there was one, has been dealt with,
        // whether or not it opened the selector. Only then does the number of openings say
        // anything.
        processor.timerCallback();
        return qvtest::pumpUntil ([&] { return processor.getNumPendingCommands() == 0; });
    };

    // A menu or dialog of the window is open (a modal component stands in for it):
    // it stays, and the selector waits for a later turn.
    {
        juce::Component dialog;
        // Modal without taking the keyboard focus; being modal is all that counts here.
        dialog.enterModalState (false);
        ASSERT_TRUE (tick());
        EXPECT_EQ (openings(), 0);
        EXPECT_TRUE (dialog.isCurrentlyModal());
        dialog.exitModalState (0);
    }

    // The dialog must be off the modal stack, or the next turn would be held back as well.
    ASSERT_TRUE (noneOpen());

    // Nothing open: the selector shows, and is not closed and rebuilt while it shows.
    ASSERT_TRUE (tick());
    EXPECT_EQ (openings(), 1);
    EXPECT_EQ (readSelector (bar).size(), 2u);

    // The units are still free, so these turns could ask again; an unchanged count shows that the
    // open menu is left alone.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (tick());

    EXPECT_EQ (openings(), 1);

    // Closed without a choice: no more requests...
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (noneOpen());

    // The same two units are still free, but having asked about them once is enough.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (tick());

    EXPECT_EQ (openings(), 1);

    // ... until a unit arrives.
    bus.plug (73)->setReportInterval (5.0);
    // The new unit counts only when its serial number is known, so the turn is taken after the
    // probe.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 3); }, 5000));
    ASSERT_TRUE (tick());
    EXPECT_EQ (openings(), 2);
    EXPECT_EQ (readSelector (bar).size(), 3u);

    juce::PopupMenu::dismissAllActiveMenus();
    window.closeWindow();
}

TEST (DeviceSelector, OpenedByTheUserWithNoUnitAttachedItStillOpensWhenUnitsArrive)
{
    SimulatedHidBus bus;
    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    auto& bar = window.editor().menuBar;
    auto& modal = *juce::ModalComponentManager::getInstance();

    // The user clicks the connection indicator while no unit is attached: there
    // is nothing to list, and nothing comes on screen.
    qvtest::UiDriver ui (window.editor());
    auto& indicator = bar.getConnectionIndicator();
    ui.click (indicator, qvtest::UiDriver::centreOf (indicator));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    // The click counts as an opening even though no menu appears, so the next one makes the count
    // 2.
    EXPECT_EQ (bar.getNumDeviceSelectorOpenings(), 1);
    EXPECT_TRUE (readSelector (bar).empty());
    EXPECT_EQ (modal.getNumModalComponents(), 0);

    // Two units arrive; the claiming timer cannot choose alone and asks: the selector shows them.
    bus.plug (91)->setReportInterval (5.0);
    bus.plug (92)->setReportInterval (5.0);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));
    processor.timerCallback();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return processor.getNumPendingCommands() == 0; }));

    // The empty opening before must not pass for a selector already on screen, or the request
    // would be swallowed.
    EXPECT_EQ (bar.getNumDeviceSelectorOpenings(), 2);
    EXPECT_EQ (readSelector (bar).size(), 2u);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu was on screen";
    window.closeWindow();
}

TEST (DeviceSelector, AUnitIsOfferedOnlyOnceItsSerialNumberIsKnown)
{
    // The first unit never reports, so its probe never ends and the second one
    // waits, free but with its serial number unknown.
    SimulatedHidBus bus;
    auto silent = bus.plug (95);
    // An interval of 0 means no reports of its own; the one sent by hand further down is the
    // first.
    silent->setReportInterval (0.0);
    bus.plug (96)->setReportInterval (5.0);

    qvtest::EditorHarness window;
    auto& processor = window.processor();
    processor.stopTimer();
    window.setValue (shouldBeConnected, false);
    auto& bar = window.editor().menuBar;

    // Waits for exactly the state in question: the second unit is free, yet its serial number is
    // still negative. probed cannot serve, as it wants all the numbers known.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        const auto list = processor.getHidManager()->getConnectionList();
        return list->size() == 2 && (*list)[1]->state == HRNqHidManager::ConnectionStatus::free && (*list)[1]->serialNumber < 0;
    }, 5000));

    // Both rows say -1, and neither offers a button (the first is being probed).
    bar.openDeviceSelector();
    const auto rows = readSelector (bar);
    ASSERT_EQ (rows.size(), 2u);

    for (auto& row : rows)
    {
        EXPECT_EQ (row.text, "QV HRNq, connection ID: -1");
        EXPECT_FALSE (row.buttonShown) << row;
    }

    // Even a click that reached the free row's button stores nothing.
    auto* waiting = dynamic_cast<MenuBar::DeviceComponent*> ([&]
    {
        // The iterator starts before the first item, so two steps lead to the second row, the one
        // of the free unit.
        juce::PopupMenu::MenuItemIterator it (*bar.deviceMenu);
        it.next();
        it.next();
        return it.getItem().customComponent.get();
    }());
    ASSERT_NE (waiting, nullptr);
    ASSERT_EQ (waiting->button.getButtonText(), "CONNECT");
    // Calls the handler directly, because the row shows no button that could be clicked.
    waiting->button.onClick();
    EXPECT_FALSE ((bool) valueOf (window, shouldBeConnected));
    // Still 0, so the -1 of the unknown unit has not been stored as a choice.
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 0);

    // Once both units have told their numbers, each is offered and connects.
    silent->sendReport();
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));
    bar.openDeviceSelector();
    EXPECT_EQ (readSelector (bar), (std::vector<Row> { { 1, "QV HRNq, connection ID: 95", "CONNECT", true, false },
                                                       { 2, "QV HRNq, connection ID: 96", "CONNECT", true, false } }));

    pressRowOf (bar, 96);
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
    EXPECT_EQ ((juce::int64) valueOf (window, connectedDevSn), 96);
    juce::PopupMenu::dismissAllActiveMenus();
    window.closeWindow();
}

TEST (DeviceSelector, ARequestWhileTheHostHidesTheWindowWaitsForItAndIsDroppedIfNoLongerWanted)
{
    // What happens between the request and the moment the window is shown again.
    enum class Meanwhile { nothing, aUnitLeaves, theInstanceClaimsOne };

    struct Case
    {
        const char* name;
        Meanwhile meanwhile;
        bool opensWhenShown;
    };

    const Case cases[] = {
        { "nothing changed while hidden",             Meanwhile::nothing,              true },
        { "one of the two units left while hidden",   Meanwhile::aUnitLeaves,          false },
        { "the instance claimed a unit while hidden", Meanwhile::theInstanceClaimsOne, false },
    };

    auto& modal = *juce::ModalComponentManager::getInstance();

    for (auto& c : cases)
    {
        // Names the case in each failure message below.
        SCOPED_TRACE (c.name);
        SimulatedHidBus bus;

        // The host's window holds the plug-in window, as a host on Linux holds it.
        juce::Component host;
        host.setBounds (0, 0, 1400, 900);
        host.addToDesktop (0);
        host.setVisible (true);

        // The test puts this editor on the desktop itself, attached to the host's native window,
        // so that hiding the host hides it too.
        qvtest::EditorHarness window (false);
        auto& editor = window.editor();
        auto& processor = window.processor();
        processor.stopTimer();
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0, host.getWindowHandle());
        editor.setVisible (true);
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return editor.isShowing(); }, 5000));

        // The analyser settings window, which hides and comes back with the
        // plug-in window, tells when the plug-in has noticed.
        auto& bar = editor.menuBar;
        const auto settingsWindowShows = [&bar]
        {
            // The settings window may not exist yet, so null counts as not shown.
            auto* w = bar.getAnalyserSettingsWindow();
            return w != nullptr && w->isVisible();
        };

        window.setValue (analyserSettingsWindowOpen, true);
        ASSERT_TRUE (qvtest::pumpUntil (settingsWindowShows, 5000));

        // Hidden as a host hides it: its own window unmapped.
        host.setVisible (false);
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! settingsWindowShows(); }, 5000)) << "the window never noticed";

        // Two free units arrive; the claiming timer cannot choose alone and asks.
        auto first = bus.plug (81);
        auto second = bus.plug (82);

        for (auto* unit : { first.get(), second.get() })
            unit->setReportInterval (5.0);

        ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 2); }, 5000));
        // With two free units and no saved one the timer asks for the selector, but the window is
        // hidden.
        processor.timerCallback();
        // The command is consumed even though nothing opens, so from here on the request has to be
        // remembered elsewhere than in the queue.
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return processor.getNumPendingCommands() == 0; }));
        ASSERT_TRUE (qvtest::deliverPostedMessages());
        EXPECT_EQ (bar.getNumDeviceSelectorOpenings(), 0) << "the selector opened with no window under it";
        EXPECT_EQ (modal.getNumModalComponents(), 0);

        switch (c.meanwhile)
        {
            // With a single free unit left there is nothing to choose between, so the selector is
            // no longer needed.
            case Meanwhile::aUnitLeaves:
                bus.unplug (*second);
                ASSERT_TRUE (qvtest::pumpUntil ([&] { return probed (processor, 1); }, 5000));
                break;

            // Storing 81 makes the timer's next turn claim that unit, and a connected instance has
            // no reason to ask.
            case Meanwhile::theInstanceClaimsOne:
                window.setValue (connectedDevSn, (juce::int64) 81);
                processor.timerCallback();
                ASSERT_TRUE (qvtest::pumpUntil ([&] { return (bool) valueOf (window, isConnected); }, 5000));
                break;

            case Meanwhile::nothing:
                break;
        }

        // Shown again: the selector opens only if the claiming timer would still ask.
        host.setVisible (true);
        ASSERT_TRUE (qvtest::pumpUntil (settingsWindowShows, 5000)) << "the window never noticed it was shown";
        // The selector may open through a posted message, so these are delivered before the
        // openings are counted; otherwise a late opening would be missed.
        ASSERT_TRUE (qvtest::deliverPostedMessages());
        EXPECT_EQ (bar.getNumDeviceSelectorOpenings(), c.opensWhenShown ? 1 : 0);

        if (c.opensWhenShown)
            EXPECT_EQ (readSelector (bar).size(), 2u);
        else
            EXPECT_EQ (modal.getNumModalComponents(), 0) << "a menu on screen";

        juce::PopupMenu::dismissAllActiveMenus();
        // The modal manager is shared by all the cases, so the next one must start with nothing
        // open.
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return modal.getNumModalComponents() == 0; }));
        window.closeWindow();
    }
}
