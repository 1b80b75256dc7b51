#pragma once

#include "core/HRNqParamsManager.h"
#include "hid/HRNqHidManager.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/editor/SettingsWindow.h"

class HRNqAudioProcessorEditor;
class HRNqPluginInstance;

/**
    The window's menu bar: the generic bar's buttons bound to the registry and
    the command queue, the audition, analyser and analyser-settings switches,
    the main menu with its settings windows, the preset browser and the device
    selector.

    A click never writes back to the menu bar itself: its registry writes name
    it as their source.
*/
class MenuBar : public juce::QvMainMenu,
                public juce::QvParamsManager::AutomatableParamListener,
                public juce::QvParamsManager::NonAutomatableParamListener,
                public HRNqHidManager::ConnectionListListener,
                public juce::CommandListener
{
public:
    /** One unit in the device selector: its connection ID and a button that
        connects this plug-in instance to it or disconnects it, and, for a unit
        that cannot be opened, why, on a second line. */
    class DeviceComponent : public juce::PopupMenu::CustomComponent
    {
    public:
        explicit DeviceComponent (MenuBar& owner);
        ~DeviceComponent() override;

        /** Shows a unit: its serial number, whether it is claimed (by any instance),
            whether its button acts, and why it cannot be opened (empty: it opens). */
        void show (juce::int64 serialNumber, bool isClaimed, bool isButtonEnabled, juce::String problemText);

        void paint (juce::Graphics&) override;
        void resized() override;
        void getIdealSize (int& width, int& height) override;

        /** The row's text. */
        juce::String getText() const;

        juce::int64 serial = -1;
        bool claimed = false;           ///< the button disconnects, else it connects
        bool connectedHere = false;     ///< claimed by this instance
        juce::String problem;           ///< empty while the unit opens
        juce::TextButton button;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceComponent)
    };

    MenuBar (HRNqAudioProcessorEditor& editor, HRNqPluginInstance& instance,
             HRNqParamsManager& registry, HRNq_LAF& lookAndFeel);
    ~MenuBar() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Builds and shows the main menu; returns at once. */
    void openMenu() override;

    /** Runs the main-menu item with that id; 0 (dismissed) and unknown ids do nothing. */
    void menuClosed (int result) override;

    /** Builds and shows the device selector from a fresh copy of the unit list; returns at once.
        While it shows, its rows follow the units. */
    void openDeviceSelector() override;

    /** How many times the device selector has been opened. */
    int getNumDeviceSelectorOpenings() const noexcept    { return deviceSelectorOpenings; }

    /** What the device selector says of a unit that could not be opened (a juce::HidDevice::Problem); empty for none. */
    static juce::String describeProblem (int problem);

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void connectionListChanged() override;

    /** Shows the device selector for the claiming timer's request (it asks every
        second while it cannot choose a unit alone), unless the selector is showing
        already, another menu or dialog is open (the next request will come), or
        the user closed the selector without choosing and no unit has arrived or
        left since. While the window is off screen the request waits for it to
        come back, and is dropped if by then the timer would no longer ask. */
    bool commandListenerCallback (juce::QvCommand* command) override;

    //==============================================================================
    /** Lists the preset folder again, in browser order; the selection stays. */
    void rescanPresetFiles();

    /** Rescans and shows the preset menu: every preset by folder, then save, open and show folder. */
    void openPresetMenu();

    /** Fills menu with the listed presets below folder, sub-folders as sub-menus. */
    void addPresetFiles (juce::PopupMenu* menu, juce::File folder);

    /** Selects and shows the file, then loads it when it holds a state of this
        plug-in; anything else raises an alert and changes no parameter. */
    void loadPresetFromFile (juce::File file);

    /** The arrows: the previous or next listed preset, never wrapping around. */
    void selectPreviousPreset();
    void selectNextPreset();

    /** Shows an alert; replaceable so tests can watch. */
    std::function<void (const juce::MessageBoxOptions&)> showAlert = [] (const juce::MessageBoxOptions& options)
    {
        juce::AlertWindow::showAsync (options, nullptr);
    };

    /** Closes an open analyser settings window and, when open is true, opens a new one. */
    void openFftSettingsWindow (bool open);

    /** Opens the snapshot settings window, replacing one already open. */
    void openSnapshotsSettingsWindow (bool open);

    /** The open settings windows, or null. */
    SettingsWindow* getSnapshotSettingsWindow() const;
    juce::DocumentWindow* getAnalyserSettingsWindow() const;

    /** Hides the open settings windows while the plug-in window is off screen,
        and shows again the ones it hid when the window comes back, with the
        device selector if it was asked for meanwhile and is still wanted. */
    void followEditorOnScreen (bool editorOnScreen);

    /** Ids of the main menu's items. */
    enum MenuItemId
    {
        quantizeKnobsItem = 16, autoAuditionItem = 17, recallHardwareItem = 15,
        size75Item = 9, size100Item = 10, size125Item = 11, size150Item = 12,
        versionItem = 100, snapshotSettingsItem = 101, analyserSettingsItem = 102, analyserItem = 103,
        hintsItem = 105, savePresetFileItem = 300, loadPresetFileItem = 301
    };

    /** The icons of the three switches. */
    enum ShapeButtonId { auditionShape, analyserShape, analyserSettingsShape };
    static void setButtonShape (ShapeButtonId, juce::MenuBarShapeButton&);

    //==============================================================================
    HRNq_LAF& lookAndFeel;
    HRNqAudioProcessorEditor& editor;
    HRNqPluginInstance& instance;
    HRNqParamsManager& paramsManager;

    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton> auditionButton, analyserButton, analyserSettingsButton;

    std::unique_ptr<juce::PopupMenu> deviceMenu;
    juce::LookAndFeel_V4 deviceMenuLookAndFeel;
    bool deviceSelectorShowing = false;     ///< while the device selector's menu is on screen
    std::unique_ptr<juce::PopupMenu> mainMenu, pasteMenu;
    juce::WeakReference<juce::Component> snapshotSettingsWindow, analyserSettingsWindow;
    juce::Array<juce::WeakReference<juce::Component>> windowsHiddenWithEditor;

    juce::MenuBarShapeButton presetPrevButton;
    juce::MenuBarTextButton presetNameButton;
    juce::MenuBarShapeButton presetNextButton;
    juce::Array<juce::File> presetFiles;
    int currentPreset = -1;
    std::unique_ptr<juce::PopupMenu> presetMenu;

    /** Modifier masks of a knob's reset click and fine drag, for the analyser settings window's knobs. */
    int resetModifiers = 0, fineModifiers = 0;

private:
    // The device selector's last opening, whether a unit was chosen in it, and the
    // unit manager's count of arrivals and removals when it was last closed
    // without a choice (-1: never).
    int deviceSelectorOpenings = 0;
    bool deviceChosen = false;
    int declinedAtArrivalsAndRemovals = -1;
    bool deviceSelectorRequested = false;   ///< asked for while the window was off screen

    // A unit's state changes (a probe ending, a unit closing) come without notice:
    // while the selector shows, its rows look at the units a few times a second too.
    struct RowFollower : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override   { tick(); }
    } rowFollower;

    void offerDeviceSelector();
    void showUnit (DeviceComponent& row, const HRNqHidManager::ConnectionStatus& unit) const;
    void followUnitsInDeviceSelector();

    void sendCommand (const juce::Identifier& name);
    void deviceSelectorClosed (int opening);
    void connectToUnit (juce::int64 serialNumber);
    void disconnectFromUnit();
    void closeDeviceMenu();
    int indexOfPreset (const juce::File& file) const;
    void showSelectedPreset (const juce::String& name);
    void addPresetFiles (juce::PopupMenu& menu, const juce::File& folder, int& next);
    void openPasteMenu();

    /** Deletes a settings window without running its close callback. */
    static void deleteWindow (juce::WeakReference<juce::Component>& window);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
