/*
 * Connects the bar's buttons and menus to the plug-in: clicks become commands to the instance or
 * writes to the parameter registry, and listener callbacks bring the resulting state back to the
 * buttons. Menus run asynchronously, so their callbacks hold a SafePointer to the bar. The device
 * selector is the most stateful part: its rows are refreshed by a timer, its openings are numbered
 * so that a late callback from an older one is ignored, and closing it without a choice silences
 * it until units come or go. Preset browsing works on presetFiles, a flat listing that must be
 * filled before a selection is looked up.
 */
#include "gui/editor/MenuBar.h"

#include "gui/analyser/HRN_FFT_SettingsWindow.h"
#include "core/HRNqPluginInstance.h"
#include "core/HRNqPresetFiles.h"
#include "gui/editor/HRNqAudioProcessorEditor.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
    /** Colours of the bar's own six buttons when the look-and-feel brings none. */
    const juce::MainMenuColours builtInColours { 0xff252629, 0xff252629, 0xfffee205, 0xffb3b6bd, 0xff51565f, 0xff0092ff };

    // Turns a line into the closed shape of its stroke. That lets one icon path combine lines of
    // different thickness with solid parts, since afterwards there is just a path to fill.
    juce::Path outlineOf (const juce::Path& centreLine, float thickness)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, centreLine);
        return outline;
    }

    juce::Path makeAuditionIcon()
    {
        // A letter S between two sets of sound-wave arcs.
        juce::Path icon;
        icon.addPath (outlineOf ([]
        {
            juce::Path s;
            s.startNewSubPath (14.0f, 6.5f);
            s.cubicTo (12.5f, 4.5f, 8.0f, 4.8f, 8.0f, 7.5f);
            s.cubicTo (8.0f, 10.5f, 14.0f, 9.5f, 14.0f, 12.5f);
            s.cubicTo (14.0f, 15.3f, 9.5f, 15.5f, 8.0f, 13.5f);
            return s;
        }(), 1.6f));

        // The radii come to 7.0 and 9.6 around the point (11, 10). JUCE measures arc angles
        // clockwise from the top, so the negative range lies on the left and the positive one on
        // the right.
        for (int i = 0; i < 2; ++i)
        {
            const auto r = 4.0f + 2.6f * (float) i;
            juce::Path left, right;
            left.addCentredArc (11.0f, 10.0f, r + 3.0f, r + 3.0f, 0.0f, -2.3f, -0.85f, true);
            right.addCentredArc (11.0f, 10.0f, r + 3.0f, r + 3.0f, 0.0f, 0.85f, 2.3f, true);
            icon.addPath (outlineOf (left, 1.2f));
            icon.addPath (outlineOf (right, 1.2f));
        }

        return icon;
    }

    juce::Path makeAnalyserIcon()
    {
        // Seven bars of different heights inside a rounded frame.
        juce::Path frame;
        frame.addRoundedRectangle (0.0f, 0.0f, 32.0f, 20.0f, 3.0f);

        juce::Path icon = outlineOf (frame, 1.5f);
        const float heights[] = { 5.0f, 9.0f, 13.0f, 8.0f, 11.0f, 6.0f, 3.5f };

        // The bars share a baseline at y = 17 and grow upwards: the third, 13 high, starts at y =
        // 4 and x = 11.2. The last one ends at x = 27.8, inside the 32-wide frame.
        for (int i = 0; i < 7; ++i)
            icon.addRoundedRectangle (4.0f + 3.6f * (float) i, 17.0f - heights[i], 2.2f, heights[i], 0.6f);

        return icon;
    }

    juce::Path makeGearIcon()
    {
        // A wheel with eight teeth around a hole.
        juce::Path gear;

        for (int i = 0; i < 8; ++i)
        {
            juce::Path tooth;
            tooth.addRectangle (-1.6f, -10.0f, 3.2f, 4.0f);
            // The gear is built around the origin because this rotation turns about it. The tooth
            // starts at the top and moves on by an eighth of a turn, so i = 2 puts it at the
            // right.
            tooth.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * (float) i / 8.0f));
            gear.addPath (tooth);
        }

        gear.addEllipse (-7.0f, -7.0f, 14.0f, 14.0f);
        gear.addEllipse (-3.0f, -3.0f, 6.0f, 6.0f);
        gear.setUsingNonZeroWinding (false);
        return gear;
    }
}

//==============================================================================
void MenuBar::setButtonShape (ShapeButtonId id, juce::MenuBarShapeButton& button)
{
    // An id that is not listed leaves the button's shape as it was.
    switch (id)
    {
        case auditionShape:          button.setShape (makeAuditionIcon()); break;
        case analyserShape:          button.setShape (makeAnalyserIcon()); break;
        case analyserSettingsShape:  button.setShape (makeGearIcon()); break;
        default:                     break;
    }
}

MenuBar::MenuBar (HRNqAudioProcessorEditor& ed, HRNqPluginInstance& owner, HRNqParamsManager& registry, HRNq_LAF& laf)
    : lookAndFeel (laf), editor (ed), instance (owner), paramsManager (registry)
{
    presetPrevButton.setShape (makeArrowHead (false));
    presetNextButton.setShape (makeArrowHead (true));
    presetNameButton.setText ("Default");

    for (auto* b : std::initializer_list<juce::Component*> { &presetNameButton, &presetPrevButton, &presetNextButton })
        addAndMakeVisible (b);

    presetNameButton.onClick = [this] { openPresetMenu(); };
    presetPrevButton.onClick = [this] { selectPreviousPreset(); };
    presetNextButton.onClick = [this] { selectNextPreset(); };
    // The listing has to exist before the selectedPreset listener is registered below, because its
    // callback searches presetFiles for the stored path.
    rescanPresetFiles();

    // These items merely send a command. Whether undo, redo and paste are enabled comes back
    // separately through canUndo, canRedo and canPaste.
    items[undoItem]->onClick = [this] { sendCommand (Ids::qvHRNq::undo); };
    items[redoItem]->onClick = [this] { sendCommand (Ids::qvHRNq::redo); };
    items[copyItem]->onClick = [this] { sendCommand (Ids::qvHRNq::copy); };
    items[resetItem]->onClick = [this] { sendCommand (Ids::qvHRNq::resetPreset); };

    items[pasteItem]->onClick = [this]
    {
        if (items[pasteItem]->rightClicked)
            openPasteMenu();
        else
            sendCommand (Ids::qvHRNq::paste);
    };

    setButtonShape (analyserShape, analyserButton);
    analyserButton.setClickingTogglesState (true);
    // JUCE flips a toggling button before it calls onClick, so the state read here is the new one.
    // The same holds for the two buttons below.
    analyserButton.onClick = [this]
    {
        paramsManager.setNonAutomatableParamValue (this, analyserOnOff, analyserButton.getToggleState());
    };
    analyserButton.setHintParamId (paramsManager, nonAutomatableParamId, analyserOnOff);
    addAndMakeVisible (analyserButton);

    setButtonShape (analyserSettingsShape, analyserSettingsButton);
    analyserSettingsButton.setClickingTogglesState (true);
    analyserSettingsButton.onClick = [this]
    {
        const auto open = analyserSettingsButton.getToggleState();
        // The flag is written before the window is touched. When closing, openFftSettingsWindow()
        // then finds it false already and does not write it a second time.
        paramsManager.setNonAutomatableParamValue (this, analyserSettingsWindowOpen, open);
        openFftSettingsWindow (open);
    };
    analyserSettingsButton.setHintParamId (paramsManager, nonAutomatableParamId, analyserSettingsWindowOpen);
    addAndMakeVisible (analyserSettingsButton);

    setButtonShape (auditionShape, auditionButton);
    auditionButton.setClickingTogglesState (true);
    auditionButton.onClick = [this]
    {
        paramsManager.setNonAutomatableParamValue (this, auditingOption, auditionButton.getToggleState());
    };
    auditionButton.setHintParamId (paramsManager, nonAutomatableParamId, auditingOption);
    addAndMakeVisible (auditionButton);

    // The change is wrapped in a gesture, so a host recording automation sees one complete user
    // action with a beginning and an end.
    onSnapNoChanged = [this] (int index)
    {
        paramsManager.beginParamGesture (this, snapshot);
        paramsManager.setParamValue (this, snapshot, (float) index);
        paramsManager.endParamGesture (this, snapshot);
    };

    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    setTitle ("Menu bar");
    items[mainMenuItem]->setTitle ("Settings");
    items[undoItem]->setTitle ("Undo");
    items[redoItem]->setTitle ("Redo");
    items[copyItem]->setTitle ("Copy");
    items[pasteItem]->setTitle ("Paste");
    items[resetItem]->setTitle ("Reset to default");
    auditionButton.setTitle ("Audition");

    paramsManager.addParamListener (this, snapshot, juce::QvParamsManager::notifyOnRegistration);

    // Registration comes after the buttons have their shapes and handlers, because the callback
    // changes their state.
    for (auto id : { isConnected, canUndo, canRedo, canPaste, auditingOption, analyserOnOff })
        paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

    // A stored "open" must not open the analyser settings window as the bar is built.
    paramsManager.addNonAutomatableParamListener (this, analyserSettingsWindowOpen, juce::QvParamsManager::registerSilently);
    paramsManager.addNonAutomatableParamListener (this, selectedPreset, juce::QvParamsManager::notifyOnRegistration);

    instance.addCommandListener (this);

    // The instance may have no HID manager; this file checks for that wherever it asks for one.
    if (auto* units = instance.getHidManager())
        units->addConnectionListListener (this);

    // openDeviceSelector() starts this timer. It ends itself at the first tick that finds the
    // selector closed, so the code that closes the selector need not stop it.
    rowFollower.tick = [this]
    {
        if (deviceSelectorShowing)
            followUnitsInDeviceSelector();
        else
            rowFollower.stopTimer();
    };

    // Both are called by hand once, so that the connection indicator and the colours are right
    // before the first change is reported.
    connectionListChanged();
    lookAndFeelChanged();
}

MenuBar::~MenuBar()
{
    // Callbacks are cut off before anything is taken down: first the timer, then the menu, then
    // the listeners.
    rowFollower.stopTimer();

    if (mainMenu != nullptr)
    {
        mainMenu->setLookAndFeel (nullptr);
        juce::PopupMenu::dismissAllActiveMenus();
        mainMenu->clear();
    }

    // The listeners go before the windows are closed below, because closing writes flags and this
    // bar must not be called back about them while it is being destroyed.
    paramsManager.removeParamListener (this, snapshot);

    for (auto id : { isConnected, canUndo, canRedo, canPaste, auditingOption, analyserOnOff, analyserSettingsWindowOpen, selectedPreset })
        paramsManager.removeNonAutomatableParamListener (this, id);

    instance.removeCommandListener (this);

    if (auto* units = instance.getHidManager())
        units->removeConnectionListListener (this);

    // The settings windows go with the bar; nothing is on screen any more.
    openFftSettingsWindow (false);

    if (snapshotSettingsWindow != nullptr)
    {
        deleteWindow (snapshotSettingsWindow);
        paramsManager.setNonAutomatableParamValue (this, snapshotsSettingsWindowOpen, false);
    }

    // Open menus are dismissed before their objects are reset, and the look-and-feel is detached
    // from them first, since the device menu's is a member of this bar.
    juce::PopupMenu::dismissAllActiveMenus();

    if (deviceMenu != nullptr)
        deviceMenu->clear();

    for (auto* menu : { &deviceMenu, &pasteMenu, &presetMenu })
    {
        if (*menu != nullptr)
        {
            (*menu)->setLookAndFeel (nullptr);
            menu->reset();
        }
    }
}

//==============================================================================
void MenuBar::sendCommand (const juce::Identifier& name)
{
    // A new command object is made for each call and its ownership moves to the instance.
    instance.sendCommand (std::make_unique<juce::QvCommand> (name));
}

void MenuBar::openPasteMenu()
{
    // A paste menu left from an earlier click is taken down before a new one is built. Note that
    // dismissAllActiveMenus() closes whatever JUCE menus are open, not just this one.
    if (pasteMenu != nullptr)
    {
        pasteMenu->setLookAndFeel (nullptr);
        juce::PopupMenu::dismissAllActiveMenus();
        pasteMenu->clear();
        pasteMenu.reset();
    }

    pasteMenu = std::make_unique<juce::PopupMenu>();

    // The menu outlasts this function and may outlast the bar, so the item checks the pointer when
    // it is chosen.
    juce::Component::SafePointer<MenuBar> self (this);
    pasteMenu->addItem ("Paste to all snapshots", [self]
    {
        if (self != nullptr)
            self->sendCommand (Ids::qvHRNq::pasteToAll);
    });

    pasteMenu->setLookAndFeel (&lookAndFeel);
    pasteMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (items[pasteItem]));
}

//==============================================================================
void MenuBar::lookAndFeelChanged()
{
    const auto colours = getColoursFor (getLookAndFeel(), builtInColours);

    // These six buttons are the bar's additions to the base class's items, which are handled by
    // the base call below. The qualified call picks MenuBarButton's own setColours() even where a
    // button class overrides it.
    for (auto* b : std::initializer_list<juce::MenuBarButton*> { &auditionButton, &analyserButton, &analyserSettingsButton,
                                                                 &presetPrevButton, &presetNameButton, &presetNextButton })
        b->juce::MenuBarButton::setColours (colours);

    QvMainMenu::lookAndFeelChanged();
}

void MenuBar::paint (juce::Graphics& g)
{
    QvMainMenu::paint (g);
}

void MenuBar::resized()
{
    // The base class places its items first, because the positions below are measured from the
    // connection, main-menu and undo items.
    QvMainMenu::resized();

    const auto W = getWidth();
    const auto H = getHeight();
    const auto h = (float) H;
    const auto g = H - juce::roundToInt (0.6f * h);

    auto place = [H] (juce::MenuBarButton& b, int x, int width, float contentHeight)
    {
        b.setBounds (x, 0, width, H);
        b.setContentHeight (contentHeight);
    };

    // The group is laid out from right to left. With a height of 40 and the connection item at x =
    // 900, g is 16, so the settings button starts at 844, the 64-wide analyser button at 780, and
    // the audition button at 728 with a gap of 12 after it.
    const auto wide = juce::roundToInt (1.6f * h);
    place (analyserSettingsButton, items[connectionItem]->getX() - H - g, H, 0.5f * h);
    place (analyserButton, analyserSettingsButton.getX() - wide, wide, 0.65f * h);
    place (auditionButton, analyserButton.getX() - juce::roundToInt (1.3f * h), H, 0.8f * h);

    // The preset browser: centred in the gap between the main-menu button and undo.
    const auto w = 0.2f * (float) W;
    // With a width of 1000, the main-menu button ending at 40 and undo starting at 740, the name
    // is 200 wide and starts at (740 - 40 - 200) / 2 + 40 = 290. The arrows add a square on either
    // side, so the group stays centred.
    const auto menuRight = items[mainMenuItem]->getRight();
    place (presetNameButton, (int) (((float) items[undoItem]->getX() - (float) menuRight - w) * 0.5f + (float) menuRight), (int) w, 0.6f * h);
    place (presetPrevButton, presetNameButton.getX() - H, H, 0.4f * h);
    place (presetNextButton, presetNameButton.getRight(), H, 0.4f * h);
}

//==============================================================================
void MenuBar::paramValueChanged (int id, float value)
{
    if (id == snapshot)
        setSnapNo ((int) value);
}

void MenuBar::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case isConnected:
            getConnectionIndicator().setConnected ((bool) value);
            break;

        case canUndo:   items[undoItem]->setEnabled ((bool) value); break;
        case canRedo:   items[redoItem]->setEnabled ((bool) value); break;
        case canPaste:  items[pasteItem]->setEnabled ((bool) value); break;

        case analyserOnOff:
            // dontSendNotification keeps this from running onClick, which would write the value
            // just received back to the registry. The other toggle buttons are set the same way.
            analyserButton.setToggleState ((bool) value, juce::dontSendNotification);
            break;

        case analyserSettingsWindowOpen:
            // With true this replaces a window that is already open; with false and no window it
            // does nothing.
            openFftSettingsWindow ((bool) value);
            analyserSettingsButton.setToggleState ((bool) value, juce::dontSendNotification);
            break;

        case auditingOption:
            auditionButton.setToggleState ((bool) value, juce::dontSendNotification);
            break;

        case selectedPreset:
        {
            // Outside input (a host's project): only an absolute path can name a listed file.
            const auto path = value.toString();
            const auto index = path != "Default" && juce::File::isAbsolutePath (path) ? indexOfPreset (juce::File (path)) : -1;
            // An index of -1 stands for "no listed file" and also covers an absolute path that is
            // not in the listing. This branch updates what the bar shows and loads nothing.
            currentPreset = index;
            showSelectedPreset (index >= 0 ? presetFiles.getReference (index).getFileNameWithoutExtension() : "Default");
            break;
        }

        default:
            break;
    }
}

bool MenuBar::commandListenerCallback (juce::QvCommand* command)
{
    if (command == nullptr || command->name != Ids::qvHRNq::showDeviceSelector)
        return false;

    // A menu shows where its window is: while the host hides the window (or it
    // is on no screen yet) there is nothing under it, so the request waits for
    // the window to come back.
    editor.lookAtScreenNow();

    if (editor.isShowing() && editor.isWindowOnScreen())
        offerDeviceSelector();
    else
        deviceSelectorRequested = true;

    return true;
}

// Shows the selector unless it is already open, the user has turned it down with the present
// units, or something modal is in front.
void MenuBar::offerDeviceSelector()
{
    auto* units = instance.getHidManager();
    // The count is compared with the one stored when the selector was last closed without a
    // choice. Turned down at 3, it stays away until a unit is plugged in or removed and the count
    // moves on.
    const auto declined = units != nullptr && declinedAtArrivalsAndRemovals == units->getNumArrivalsAndRemovals();
    const auto somethingElseOpen = juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;

    if (! (deviceSelectorShowing || declined || somethingElseOpen))
        openDeviceSelector();
}

void MenuBar::connectionListChanged()
{
    auto* units = instance.getHidManager();
    // This says whether there is something to connect to; whether a connection exists reaches the
    // indicator through isConnected.
    getConnectionIndicator().setDevicesAvailable (units != nullptr && ! units->getConnectionList()->isEmpty());

    if (deviceSelectorShowing)
        followUnitsInDeviceSelector();
}

//==============================================================================
MenuBar::DeviceComponent::DeviceComponent (MenuBar& owner)
{
    // The button stays hidden until show() finds something it can do.
    addChildComponent (button);

    // The click acts on the unit as the row shows it at that moment.
    juce::Component::SafePointer<MenuBar> bar (&owner);
    // The handler reads claimed and serial when clicked, and the timer may have changed them since
    // the menu opened. The bar is held weakly because the row belongs to the menu.
    button.onClick = [this, bar]
    {
        if (bar == nullptr)
            return;

        // No serial number is needed to disconnect: showUnit() enables the button of a claimed
        // unit just when this instance holds it.
        if (claimed)
            bar->disconnectFromUnit();
        else
            bar->connectToUnit (serial);
    };
}

// Three outcomes follow from the two flags. Claimed and enabled is this instance's own unit, with
// DISCONNECT and blue text; unclaimed and enabled offers CONNECT; a disabled row has no button,
// whether the unit is held elsewhere or cannot be used.
void MenuBar::DeviceComponent::show (juce::int64 serialNumber, bool isClaimed, bool isButtonEnabled, juce::String problemText)
{
    serial = serialNumber;
    claimed = isClaimed;
    connectedHere = isClaimed && isButtonEnabled;
    problem = std::move (problemText);

    button.setButtonText (isClaimed ? "DISCONNECT" : "CONNECT");
    button.setEnabled (isButtonEnabled);
    button.setVisible (isButtonEnabled);
    repaint();
}

MenuBar::DeviceComponent::~DeviceComponent() = default;

void MenuBar::DeviceComponent::getIdealSize (int& width, int& height)
{
    width = 500;
    height = 50;
}

void MenuBar::DeviceComponent::resized()
{
    // At the ideal size of 500 by 50 the button starts at x = 370, is 40 high and leaves 5 pixels
    // on its right, top and bottom.
    button.setBounds (getWidth() - 130, 5, 125, getHeight() - 10);
}

juce::String MenuBar::DeviceComponent::getText() const
{
    return "QV HRNq, connection ID: " + juce::String (serial);
}

void MenuBar::DeviceComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (isItemHighlighted())
    {
        juce::ColourGradient fill (juce::Colour (0xff414141), 0.0f, 0.0f, juce::Colour (0xff1e1e1e), 0.0f, h, false);
        fill.addColour (0.5, juce::Colour (0xff282828));
        g.setGradientFill (fill);
        g.fillRect (0.0f, 2.0f, w, h - 4.0f);
    }

    auto area = juce::Rectangle<float> (10.0f, 0.0f, w - 10.0f, h);

    if (problem.isNotEmpty())
    {
        // The reason goes under the connection ID, in the space the button would take.
        auto reason = area.removeFromBottom (h * 0.42f);
        g.setFont (14.0f);
        g.setColour (juce::Colour (0xffe0a040));
        g.drawText (problem, reason, juce::Justification::topLeft, true);
    }

    g.setFont (20.0f);
    g.setColour (juce::Colour (connectedHere ? 0xff0092ff : 0xffb3b6bd));
    g.drawText (getText(), area, juce::Justification::centredLeft, true);
}

// A state without an entry gives an empty text, which paint() takes as "no problem".
juce::String MenuBar::describeProblem (int problem)
{
    switch (problem)
    {
        case juce::HidDevice::accessDenied:          return "No permission to open it: the udev rule from the README is missing";
        case juce::HidDevice::cannotOpen:            return "It cannot be opened; unplug it and plug it in again";
        case juce::HidDevice::unreadableReportSizes: return "Not usable: its report descriptor cannot be read";
        case juce::HidDevice::reportsTooShort:       return "Not usable: it does not send the unit's 64-byte reports";
        default:                                     return {};
    }
}

//==============================================================================
void MenuBar::closeDeviceMenu()
{
    if (deviceMenu == nullptr)
        return;

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing closes the menu window, while clearing empties the menu object, which
    // openDeviceSelector() keeps and fills again.
    deviceMenu->clear();

    // The menu goes a moment later; its rows follow no units meanwhile.
    deviceSelectorShowing = false;
}

// Builds the selector from the present list of units and shows it. It is also called while a
// selector is open, to replace it when the number of units has changed.
void MenuBar::openDeviceSelector()
{
    auto* units = instance.getHidManager();
    // Without a manager an empty list stands in, so the code below needs no second path.
    const auto list = units != nullptr ? units->getConnectionList() : std::make_unique<juce::OwnedArray<HRNqHidManager::ConnectionStatus>>();

    if (deviceMenu != nullptr)
    {
        closeDeviceMenu();
    }
    else
    {
        deviceMenu = std::make_unique<juce::PopupMenu>();
        // The look-and-feel is a member set up once with the menu object; reusing the object keeps
        // it attached.
        deviceMenuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff303030));
        deviceMenuLookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1e1e1e));
        deviceMenu->setLookAndFeel (&deviceMenuLookAndFeel);
    }

    int row = 0;

    for (auto* unit : *list)
    {
        // Rows are numbered from 1: a serial number's low bits may be 0, which
        // the menu would take for "nothing".
        auto component = std::make_unique<DeviceComponent> (*this);
        // The row is filled before it is handed over, since the menu owns it afterwards.
        showUnit (*component, *unit);
        deviceMenu->addCustomItem (++row, std::move (component), nullptr, {});
    }

    // Both values belong to this opening: a choice made in an earlier one must not count, and the
    // new number makes the callback of a replaced selector recognisable. If opening 4 is replaced
    // by 5, the end of 4 arrives late and is ignored.
    deviceChosen = false;
    const auto opening = ++deviceSelectorOpenings;

    // The selector is showing for as long as the menu's result callback lives. The
    // framework deletes the callback once the menu has gone, and at once, without
    // calling it, when it shows no menu at all (one without rows).
    struct ShowingWhileAlive
    {
        // The bar can be gone when the callback is finally deleted, hence the weak pointer.
        ~ShowingWhileAlive()
        {
            if (bar != nullptr)
                bar->deviceSelectorClosed (opening);
        }

        juce::Component::SafePointer<MenuBar> bar;
        int opening;
    };

    // The menu's callback is a std::function, which may be copied. Sharing one object makes its
    // destructor run once, when the last copy goes, instead of once per copy.
    std::shared_ptr<ShowingWhileAlive> showing (new ShowingWhileAlive { this, opening });
    // This has to be set before the menu is shown. Without rows the callback dies inside
    // showMenuAsync() and resets the flag; setting it afterwards would leave the selector marked
    // as showing for good.
    deviceSelectorShowing = true;
    // Units can change state without the list changing in length, so the rows are read again five
    // times a second.
    rowFollower.startTimer (200);
    deviceMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (items[connectionItem]),
                               [showing = std::move (showing)] (int) {});
}

// Decides what a row may offer. It is used both for new rows and for refreshing existing ones, so
// the two cannot drift apart.
void MenuBar::showUnit (DeviceComponent& row, const HRNqHidManager::ConnectionStatus& unit) const
{
    using State = HRNqHidManager::ConnectionStatus::State;
    // The bridge is compared as a listener, the role in which it claims a unit. It may be null,
    // and the null check below keeps a unit without a recorded claimant from passing as this
    // instance's own.
    const auto* ownBridge = static_cast<juce::HidDevice::Listener*> (instance.getHidBridge());
    // A free unit with serial number 0 can be chosen, one with -1 cannot. An open unit can be
    // released just by the instance whose bridge claimed it.
    const auto claimed = unit.state == State::open;

    // A free unit is offered once its serial number is known: the project
    // stores that number, and the claiming timer finds the unit by it.
    const auto enabled = (unit.state == State::free && unit.serialNumber >= 0)
                      || (claimed && ownBridge != nullptr && unit.claimedBy == ownBridge);

    row.show (unit.serialNumber, claimed, enabled, describeProblem (unit.problem));
}

void MenuBar::followUnitsInDeviceSelector()
{
    auto* units = instance.getHidManager();

    if (units == nullptr || deviceMenu == nullptr)
        return;

    const auto list = units->getConnectionList();
    // The rows are collected from the menu itself, so no separate list of pointers can go stale
    // when the menu is cleared. Items that are not device rows are passed over.
    juce::Array<DeviceComponent*> rows;

    for (juce::PopupMenu::MenuItemIterator it (*deviceMenu); it.next();)
        if (auto* row = dynamic_cast<DeviceComponent*> (it.getItem().customComponent.get()))
            rows.add (row);

    // The rows stand in list order, so each shows its unit as it is now; a unit
    // that came or went takes a row more or less, which a new menu shows.
    if (rows.size() != list->size())
    {
        // The selector is replaced as a whole, which raises the opening number, so the end of the
        // old one is not taken for the user declining.
        openDeviceSelector();
        return;
    }

    // With equal counts the rows are matched by position. If one unit was swapped for another
    // between two ticks, its row simply takes on the new serial number and state.
    for (int i = 0; i < rows.size(); ++i)
        showUnit (*rows.getUnchecked (i), *list->getUnchecked (i));
}

void MenuBar::deviceSelectorClosed (int opening)
{
    // A selector replaced by a newer one says nothing.
    if (opening != deviceSelectorOpenings)
        return;

    deviceSelectorShowing = false;

    // No choice was made, so the count of arrivals and removals is stored for
    // offerDeviceSelector() to compare with.
    if (! deviceChosen)
        if (auto* units = instance.getHidManager())
            declinedAtArrivalsAndRemovals = units->getNumArrivalsAndRemovals();
}

// Stores the choice in the project's values, then runs the instance's claiming step at once rather
// than waiting for its next tick.
void MenuBar::connectToUnit (juce::int64 serialNumber)
{
    // An unknown serial number (-1) names no unit: stored, it would claim nothing.
    if (serialNumber < 0)
        return;

    // The wish and the serial number are written before timerCallback() runs, because the claim is
    // made by the stored number.
    paramsManager.setNonAutomatableParamValue (nullptr, shouldBeConnected, true);
    paramsManager.setNonAutomatableParamValue (nullptr, connectedDevSn, serialNumber);

    // A unit held now is given back first; the chosen one is claimed at once.
    if ((bool) paramsManager.getNonAutomatableParamValue (isConnected))
        instance.disconnectUnit();

    instance.timerCallback();
    // Set before the menu closes; otherwise deviceSelectorClosed() would record this as a refusal.
    deviceChosen = true;
    closeDeviceMenu();
}

void MenuBar::disconnectFromUnit()
{
    // The wish is withdrawn before the unit is let go, so a claim attempted after the release
    // already sees that none is wanted.
    paramsManager.setNonAutomatableParamValue (nullptr, shouldBeConnected, false);
    instance.disconnectUnit();
    deviceChosen = true;
    closeDeviceMenu();
}

//==============================================================================
void MenuBar::openMenu()
{
    // Shift is read as the menu opens, because it decides which items are built. Releasing the key
    // later makes no difference.
    const auto withShift = juce::ModifierKeys::currentModifiers.isShiftDown();

    // The menu is built anew each time, so its texts and ticks reflect the values read just below.
    mainMenu = std::make_unique<juce::PopupMenu>();

    const auto hints = (bool) paramsManager.getNonAutomatableParamValue (hintsVisible);
    const auto quantize = (bool) paramsManager.getNonAutomatableParamValue (quantizeKnobs);
    const auto audition = (bool) paramsManager.getNonAutomatableParamValue (auditingOption);
    const auto analyser = (bool) paramsManager.getNonAutomatableParamValue (analyserOnOff);
    const auto scale = (float) (double) paramsManager.getNonAutomatableParamValue (scaleFactor);
    // Rounding to hundredths makes the comparisons with the four sizes dependable: a stored
    // 0.7500001 still ticks 75%, while 1.33 ticks none.
    const auto shownScale = std::round (scale * 100.0f) / 100.0f;

    mainMenu->addItem (hintsItem, hints ? "Hide hints" : "Show hints", true, hints);
    mainMenu->addSeparator();
    mainMenu->addItem (snapshotSettingsItem, "Snapshot settings");
    mainMenu->addSeparator();
    mainMenu->addItem (quantizeKnobsItem, "Quantize knobs", true, quantize);
    mainMenu->addItem (autoAuditionItem, "Auto audition", true, audition);
    mainMenu->addItem (recallHardwareItem, "Recall hardware settings");
    mainMenu->addSeparator();
    mainMenu->addItem (analyserItem, analyser ? "Analyser Off" : "Analyser On", true, analyser);
    mainMenu->addItem (analyserSettingsItem, "Analyser settings");
    mainMenu->addSeparator();
    mainMenu->addSectionHeader ("GUI SIZE");
    mainMenu->addItem (size75Item, "75%", true, shownScale == 0.75f);
    mainMenu->addItem (size100Item, "100%", true, shownScale == 1.0f);
    mainMenu->addItem (size125Item, "125%", true, shownScale == 1.25f);
    mainMenu->addItem (size150Item, "150%", true, shownScale == 1.5f);

    // The two file items appear just when Shift was held; the preset menu offers the same commands
    // without it.
    if (withShift)
    {
        mainMenu->addSeparator();
        mainMenu->addItem (savePresetFileItem, "Save preset to file...");
        mainMenu->addItem (loadPresetFileItem, "Load preset from file...");
    }

    mainMenu->addSeparator();
    // The item is disabled, so it can be read but not chosen.
    mainMenu->addItem (versionItem, juce::String ("Plugin version: ") + "1.0.6" + " " + "build-08-26", false);

    mainMenu->setLookAndFeel (&lookAndFeel);

    juce::Component::SafePointer<MenuBar> self (this);
    mainMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (items[mainMenuItem]),
                             [self] (int result)
                             {
                                 if (self != nullptr)
                                     self->menuClosed (result);
                             });
}

// Carries out the chosen item. Closing the menu without a choice gives 0 in JUCE, which ends in
// the default branch.
void MenuBar::menuClosed (int result)
{
    // The new value is returned so that a caller can set its button from it. The source is passed
    // on to the registry as the originator of the change.
    auto toggle = [this] (int id, juce::QvParamsManager::NonAutomatableParamListener* source)
    {
        const auto now = ! (bool) paramsManager.getNonAutomatableParamValue (id);
        paramsManager.setNonAutomatableParamValue (source, id, now);
        return now;
    };

    switch (result)
    {
        case hintsItem:
            toggle (hintsVisible, nullptr);
            break;

        case snapshotSettingsItem:
            // Opens whenever no such window is on screen, whatever the stored flag says.
            if (getSnapshotSettingsWindow() == nullptr)
            {
                paramsManager.setNonAutomatableParamValue (this, snapshotsSettingsWindowOpen, true);
                openSnapshotsSettingsWindow (true);
            }
            break;

        case quantizeKnobsItem:
            toggle (quantizeKnobs, this);
            break;

        case autoAuditionItem:
            // With the bar named as the source, the button is set here directly. The analyser item
            // passes no source and leaves its button to nonAutomatableParamValueChanged().
            auditionButton.setToggleState (toggle (auditingOption, this), juce::dontSendNotification);
            break;

        case recallHardwareItem:
            sendCommand (Ids::qvHRNq::revertHardwareSettings);
            break;

        case analyserItem:
            toggle (analyserOnOff, nullptr);
            break;

        case analyserSettingsItem:
            // An open window is left alone, because openFftSettingsWindow (true) would delete it
            // and build another.
            if (getAnalyserSettingsWindow() == nullptr)
            {
                paramsManager.setNonAutomatableParamValue (this, analyserSettingsWindowOpen, true);
                openFftSettingsWindow (true);
                analyserSettingsButton.setToggleState (true, juce::dontSendNotification);
            }
            break;

        // The hidden file items open the same dialogs as the preset menu's.
        case savePresetFileItem:
            sendCommand (HRNqPluginInstance::savePresetCommand);
            break;

        case loadPresetFileItem:
            sendCommand (HRNqPluginInstance::loadPresetCommand);
            break;

        case size75Item: case size100Item: case size125Item: case size150Item:
        {
            const double sizes[] = { 0.75, 1.0, 1.25, 1.5 };
            // The result is turned into an index, so the four size ids must stay consecutive and
            // in this order: size125Item is 2 past size75Item and gives 1.25.
            paramsManager.setNonAutomatableParamValue (this, scaleFactor, sizes[result - size75Item]);
            // The analyser settings window took its size from the scale at the time it was opened,
            // so it is closed rather than left at the old one.
            openFftSettingsWindow (false);
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void MenuBar::rescanPresetFiles()
{
    // The listing call appends to the array, so it is emptied first; clearQuick() keeps the
    // storage for the refill.
    presetFiles.clearQuick();
    HRNqPluginInstance::addPresetFilesFromDirectory (instance.getUserPresetFolder(), presetFiles);
}

int MenuBar::indexOfPreset (const juce::File& file) const
{
    const auto path = file.getFullPathName();

    // Paths are compared without regard to case, so a stored path that differs just in that still
    // finds its file.
    for (int i = 0; i < presetFiles.size(); ++i)
        if (presetFiles.getReference (i).getFullPathName().equalsIgnoreCase (path))
            return i;

    return -1;
}

void MenuBar::showSelectedPreset (const juce::String& name)
{
    presetNameButton.setText (name);
}

void MenuBar::selectPreviousPreset()
{
    const auto a = currentPreset;
    // From 5 this goes to 4, and from 1 or from -1 (nothing selected) to 0. At 0 the result equals
    // the current index and the function returns, so there is no wrapping to the end.
    const auto b = a < 2 ? 0 : a - 1;

    if (b == a)
        return;

    currentPreset = b;

    if (! presetFiles.isEmpty())
        loadPresetFromFile (b < presetFiles.size() ? presetFiles.getReference (b) : juce::File());
}

void MenuBar::selectNextPreset()
{
    const auto n = presetFiles.size();
    const auto a = currentPreset;

    // The last preset is the end of the line. With no files and nothing selected both sides are
    // -1, which stops here as well.
    if (a == n - 1)
        return;

    // With three files, -1 goes to 0 and 1 goes to 2. An index beyond the end, possible after a
    // rescan found fewer files, is brought back to the last one.
    currentPreset = a < n - 1 ? a + 1 : n - 1;

    if (n > 0)
        loadPresetFromFile (presetFiles.getReference (currentPreset));
}

void MenuBar::openPresetMenu()
{
    // The folder is read again at each opening, so files saved or removed since then show up
    // correctly. The arrow buttons walk the listing as it was last read.
    rescanPresetFiles();
    presetMenu = std::make_unique<juce::PopupMenu>();

    const auto folder = instance.getUserPresetFolder();
    addPresetFiles (presetMenu.get(), folder);

    juce::Component::SafePointer<MenuBar> self (this);
    // Makes a menu handler for a command. The inner lambda copies the name and the weak pointer,
    // as it runs long after this function has returned.
    auto send = [self] (const juce::Identifier& name)
    {
        return [self, name]
        {
            if (self != nullptr)
                self->sendCommand (name);
        };
    };

    presetMenu->addSeparator();
    presetMenu->addItem ("Save as...", send (HRNqPluginInstance::savePresetCommand));
    presetMenu->addItem ("Open preset from file...", send (HRNqPluginInstance::loadPresetCommand));
    presetMenu->addItem ("Show preset folder...", [folder] { folder.revealToUser(); });

    presetMenu->setLookAndFeel (&lookAndFeel);
    presetMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetNameButton));
}

void MenuBar::addPresetFiles (juce::PopupMenu* menu, juce::File folder)
{
    int next = 0;

    // Moves to the first file inside the folder, because the recursive overload stops at once when
    // the file at next lies elsewhere.
    while (next < presetFiles.size() && ! presetFiles.getReference (next).isAChildOf (folder))
        ++next;

    addPresetFiles (*menu, folder, next);
}

void MenuBar::addPresetFiles (juce::PopupMenu& menu, const juce::File& folder, int& next)
{
    // The menu is built from the listing, which is in menu order already (each
    // folder's sub-folders first, then its files) and which has already left out
    // link loops and folders too deep. So a sub-menu appears only with presets in it.
    juce::Component::SafePointer<MenuBar> self (this);

    // next is shared by all levels of the recursion. For A/x, A/y and z the top level meets A/x,
    // the call for A consumes x and y and leaves next at 2, the sub-menu is added, and the top
    // level goes on with z.
    while (next < presetFiles.size() && presetFiles.getReference (next).isAChildOf (folder))
    {
        const auto file = presetFiles.getReference (next);

        if (file.getParentDirectory() == folder)
        {
            // The file is copied into the handler, not its index, because the listing may be read
            // again before the item is chosen.
            menu.addItem (file.getFileNameWithoutExtension(), [self, file]
            {
                if (self != nullptr)
                    self->loadPresetFromFile (file);
            });
            ++next;
            continue;
        }

        auto subFolder = file.getParentDirectory();

        // isAChildOf() accepts files at any depth, so the climb finds the direct child of the
        // folder: for a/b/file it goes from b up to a, and b becomes a sub-menu one level further
        // down.
        while (subFolder.getParentDirectory() != folder)
            subFolder = subFolder.getParentDirectory();

        juce::PopupMenu subMenu;
        // The call consumes at least the file found above, which lies in subFolder, so this loop
        // makes progress and ends.
        addPresetFiles (subMenu, subFolder, next);
        menu.addSubMenu (subFolder.getFileName(), subMenu);
    }
}

// Checks a preset file before applying it to the registry. The file is taken by value because
// callers pass elements of presetFiles, which may be refilled while this runs.
void MenuBar::loadPresetFromFile (juce::File file)
{
    // The choice is shown before the file is read.
    const auto index = indexOfPreset (file);

    // A file from outside the listing has no index: its name is shown, but the stored selection
    // and the arrows' position stay as they were.
    if (index >= 0)
    {
        currentPreset = index;
        paramsManager.setNonAutomatableParamValue (this, selectedPreset, file.getFullPathName());
    }

    showSelectedPreset (file.getFileNameWithoutExtension());

    if (file == juce::File())
        return;

    juce::MemoryBlock data;
    // The tree is parsed just to check its type. What gets applied further down is the raw data,
    // so a rejected file has changed no parameter.
    const auto tree = HRNqPresetFiles::readPresetFile (file, data)
                          ? juce::QvValueTreeReader::readFromData (data.getData(), data.getSize())
                          : juce::ValueTree();

    // An unreadable file gives an invalid tree, which has neither type, so it takes the same path
    // as a foreign one.
    if (! tree.hasType ("HRNq_QV_1_0_6_BUILD") && ! tree.hasType ("HRNq_QV_0_9_0_BUILD"))
    {
        // Unreadable, no value tree, or a tree of another kind: the user is told
        // why nothing happened, whatever the reason.
        showAlert (juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("The preset file could not be opened.")
                       .withMessage ("It could be corrupt, from another Quorvane plug-in, or it was written by an incompatible version of this plug-in.")
                       .withButton (TRANS ("OK")));
        return;
    }

    // The bridge is told when the state starts and stops changing. The two calls form a pair, so
    // no return may be placed between them.
    if (auto* bridge = instance.getHidBridge())
        bridge->beginLoadingPreset();

    paramsManager.setStateInformation (data.getData(), (int) data.getSize(), true);

    if (auto* bridge = instance.getHidBridge())
        bridge->endLoadingPreset();

    // A preset saved from a session carries the selection of that moment; the
    // file just loaded is the selection now.
    if (index >= 0)
    {
        currentPreset = index;
        paramsManager.setNonAutomatableParamValue (this, selectedPreset, file.getFullPathName());
    }

    showSelectedPreset (file.getFileNameWithoutExtension());
}

//==============================================================================
void MenuBar::deleteWindow (juce::WeakReference<juce::Component>& window)
{
    // The reference is weak, so a window that is already gone reads as null and nothing is deleted
    // twice. The pointer is cleared in either case.
    if (auto* w = dynamic_cast<juce::DocumentWindow*> (window.get()))
        delete w;

    window = nullptr;
}

SettingsWindow* MenuBar::getSnapshotSettingsWindow() const
{
    // Null means that no window exists, whatever the stored flag says, which is why menuClosed()
    // asks this and not the registry.
    return dynamic_cast<SettingsWindow*> (snapshotSettingsWindow.get());
}

juce::DocumentWindow* MenuBar::getAnalyserSettingsWindow() const
{
    return dynamic_cast<juce::DocumentWindow*> (analyserSettingsWindow.get());
}

void MenuBar::followEditorOnScreen (bool editorOnScreen)
{
    // The settings windows are on the desktop of their own, always on top: a host
    // that hides the plug-in window instead of deleting it would leave them there.
    if (! editorOnScreen)
    {
        for (auto* window : { snapshotSettingsWindow.get(), analyserSettingsWindow.get() })
        {
            // Windows that are already hidden are not added again, so a repeated call with false
            // does not list a window twice.
            if (window != nullptr && window->isVisible())
            {
                window->setVisible (false);
                windowsHiddenWithEditor.add (window);
            }
        }

        return;
    }

    // Only the windows the user had open come back, each in a new native window:
    // a window manager forgets the state of a window that was hidden, "keep above
    // the others" too, and reads it again only from a window it has not seen.
    for (auto& window : windowsHiddenWithEditor)
    {
        // An entry that no longer yields a top-level window is skipped.
        if (auto* w = dynamic_cast<juce::TopLevelWindow*> (window.get()))
        {
            w->removeFromDesktop();
            w->addToDesktop();
            w->setVisible (true);
        }
    }

    // The list is emptied so that the next hiding records just the windows visible at that time.
    windowsHiddenWithEditor.clear();

    // A request for the device selector that came while the window was away is
    // shown now, if the claiming timer would still make it.
    if (std::exchange (deviceSelectorRequested, false) && instance.wouldAskForDeviceSelector())
        offerDeviceSelector();
}

void MenuBar::openSnapshotsSettingsWindow (bool open)
{
    // An existing window goes in both cases, so opening again gives a fresh one. The flag is left
    // to the callers.
    deleteWindow (snapshotSettingsWindow);

    if (! open)
        return;

    const auto s = editor.getScale();
    auto* window = new SettingsWindow (paramsManager);

    window->setUsingNativeTitleBar (true);
    window->setResizable (false, false);
    // The content is a member of the window, so it is passed as not owned; otherwise the window
    // would try to delete a part of itself.
    window->setContentNonOwned (&window->content, true);
    window->setAlwaysOnTop (true);

    juce::Component::SafePointer<MenuBar> self (this);
    window->onCloseButtonClick = [self]
    {
        if (self != nullptr)
            self->paramsManager.setNonAutomatableParamValue (self.getComponent(), snapshotsSettingsWindowOpen, false);
    };

    // The plain pointer goes into a weak reference, which does not own the window: deleteWindow()
    // is what frees it.
    snapshotSettingsWindow = window;

    // The size follows the editor's scale at this moment: 1.25 gives 375 by 750.
    window->centreAroundComponent (&editor, juce::roundToInt (300.0f * s), juce::roundToInt (600.0f * s));
    window->setVisible (true);
    window->setAlwaysOnTop (true);
}

void MenuBar::openFftSettingsWindow (bool open)
{
    if (getAnalyserSettingsWindow() != nullptr)
    {
        // The window is deleted before the flag is written, so a callback that leads back here
        // with false finds no window and returns. When open is true this is a replacement, and the
        // flag stays as it is.
        deleteWindow (analyserSettingsWindow);

        if (! open)
        {
            // The flag says whether the window is on screen: it goes with the window,
            // once, however the closing began.
            if ((bool) paramsManager.getNonAutomatableParamValue (analyserSettingsWindowOpen))
                paramsManager.setNonAutomatableParamValue (this, analyserSettingsWindowOpen, false);
            analyserSettingsButton.setToggleState (false, juce::dontSendNotification);
        }
    }

    if (! open)
        return;

    const auto s = editor.getScale();
    auto* window = new HRN_FFT_SettingsWindow (paramsManager);

    juce::Component::SafePointer<MenuBar> self (this);
    window->onCloseButtonClick = [self]
    {
        if (self == nullptr)
            return;

        self->paramsManager.setNonAutomatableParamValue (self.getComponent(), analyserSettingsWindowOpen, false);
        self->analyserSettingsButton.setToggleState (false, juce::dontSendNotification);
    };

    auto& settings = window->settingsComponent;

    // The modifier settings are copied as the window is built, so a window opened later picks up
    // the settings of that time.
    for (auto* knob : { &settings.resolutionKnob, &settings.speedKnob, &settings.slopeKnob, &settings.zoomKnob })
    {
        knob->resetModifiers = resetModifiers;
        knob->fineModifiers = fineModifiers;
    }

    // The resolution steps through whole sizes: its fine drag is always Shift.
    settings.resolutionKnob.fineModifiers = juce::ModifierKeys::shiftModifier;

    analyserSettingsWindow = window;

    // The base size of 720 by 200 is scaled like the editor, so 1.5 gives 1080 by 300.
    window->centreAroundComponent (&editor, juce::roundToInt (720.0f * s), juce::roundToInt (200.0f * s));
    window->setVisible (true);
    window->setAlwaysOnTop (true);
}
