#pragma once

#include <qv_core/qv_core.h>
#include <qv_meters/qv_meters.h>

#include "core/HRNqParamsManager.h"
#include "core/HRNqPresetFiles.h"
#include "dsp/HrnThd.h"
#include "dsp/VHRN_DspEqManager.h"
#include "hid/HRNqHidBridge.h"
#include "hid/HRNqHidManager.h"

/**
    The audio processor the host creates, one per plug-in instance: it owns the
    registry, the digital path (filter bank and output stage) and the analyser
    engine, holds the instance's link to a unit and shares the process-wide unit
    manager with the other instances.

    Threads: registry listeners run on the message thread; the constructor and
    the destructor run wherever the host creates and deletes the instance, while
    nobody else uses it. prepareToPlay(), reset() and processBlock() run on host
    threads and touch only the digital path and the analyser's intake, never the
    registry. Host automation reaches the registry through the host parameters'
    hand-off.
*/
class HRNqPluginInstance : public juce::QvPluginInstance,
                           public juce::CommandManager,
                           public juce::Timer,
                           public juce::QvParamsManager::AutomatableParamListener,
                           public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** The preset folder is the user's unless a test gives another. */
    explicit HRNqPluginInstance (juce::File userPresetFolder = HRNqPresetFiles::getUserPresetFolder());
    ~HRNqPluginInstance() override;

    //==============================================================================
    /** Sizes the digital path for the sample rate and block size and settles it
        on the current parameters, so the first block sounds settled. Any host
        thread, never concurrently with processBlock(). */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Clears the filters' state and ends every running ramp on its target, so
        playback restarts without a click; the host calls it when processing
        stops. Audio thread or audio stopped. */
    void reset() override;

    /** Runs the digital path in place. Output channels beyond the inputs are
        cleared first: the host may leave anything in them. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** The host state; any thread, also while audio runs and the window is open. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    using juce::QvPluginInstance::processBlock;

    //==============================================================================
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Reset to defaults, revert to the unit's own settings, the save and load preset
        dialogs, and the device-selector request kept until a window exists. */
    void commandFallback (std::unique_ptr<juce::QvCommand> command) override;

    /** Every 1000 ms while a unit is wanted and none is connected: claims the unit
        whose serial number was saved, or else the only free unit, or else asks for
        the device selector. */
    void timerCallback() override;

    /** Gives back the claimed unit, drops the bridge and restarts the claiming timer. */
    void disconnectUnit();

    /** True while the claiming timer, were it to run now, would ask for the device
        selector: a unit is wanted, none is held or saved, and the free units leave
        it no choice of its own. Message thread. */
    bool wouldAskForDeviceSelector() const;

    /** Appends the preset files below folder in the preset browser's order. */
    static void addPresetFilesFromDirectory (juce::File folder, juce::Array<juce::File>& files);

    /** The names of the two preset dialog commands. */
    static inline const juce::Identifier savePresetCommand { "Save preset" };
    static inline const juce::Identifier loadPresetCommand { "Load preset" };

    //==============================================================================
    /** What the save dialog does with the file the user chose (nothing when none):
        asks before replacing a file other than the chosen one, writes the state
        and tells the user when that fails. */
    void savePresetAs (const juce::File& chosen);

    /** What the load dialog does with the file the user chose: loads it when it is
        a state of this plug-in; anything else changes nothing, silently. */
    void loadPresetFrom (const juce::File& chosen);

    /** Writes the current state as a preset file; the result says why it failed. */
    juce::Result writePresetFile (const juce::File& target);

    /** The folder the preset dialogs open in. */
    const juce::File& getPresetDialogFolder() const noexcept { return presetFolder; }

    /** Shows a message box and later reports the button pressed: 1 for the first of
        two buttons, 0 for the other or when it is dismissed. */
    using MessageBoxFunction = std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)>;

    /** Replaces how the processor shows its message boxes (tests watch them this way). */
    void setMessageBoxFunction (MessageBoxFunction function) { showMessageBox = std::move (function); }

    //==============================================================================
    HRNqParamsManager& getParamsManager() noexcept       { return paramsManager; }
    const juce::File& getUserPresetFolder() const noexcept { return userPresetFolder; }
    HRNqHidManager* getHidManager() const noexcept       { return hidManager; }
    HRNqHidBridge* getHidBridge() const noexcept         { return hidBridge.get(); }
    juce::QvFftProcessor& getFftProcessor() noexcept     { return fftProcessor; }
    const std::vector<juce::AudioBuffer<float>>& getAnalyserBuffers() const noexcept { return analyserBuffers; }
    VHRN_DspEqManager& getDspManager() noexcept          { return dspManager; }
    HrnThd<float>& getOutputStage() noexcept             { return thd; }

    /** The hand-off through which a lost connection clears "IS CONNECTED" from the HID thread. */
    juce::ThreadBarierNonAutomatableParameter& getIsConnectedBarrier() noexcept { return isConnectedBarrier; }

    /** True while a device-selector request waits for the next window. */
    bool hasPendingCommand() const noexcept              { return pendingCommand != nullptr; }

private:
    /** What the claiming timer makes of the units listed: the index of the unit to
        claim (-1: none), or that the user is to be asked. */
    struct UnitChoice
    {
        int index = -1;
        bool askUser = false;
    };

    static UnitChoice chooseUnit (const juce::OwnedArray<HRNqHidManager::ConnectionStatus>& connections, juce::int64 saved);

    static BusesProperties makeBuses();
    void resetToDefaults();
    void openPresetDialog (bool saving);
    void writePresetFileAndReport (const juce::File& target);
    void beginPresetOnUnit();
    void finishPresetOnUnit();
    void processPiece (juce::AudioBuffer<float>& piece) noexcept;
    static std::unique_ptr<juce::QvParamsManager> createParamsManager (HRNqPluginInstance& owner);

    HRNqParamsManager& paramsManager;
    const juce::File userPresetFolder;
    HRNqHidManager* hidManager = nullptr;
    std::unique_ptr<HRNqHidBridge> hidBridge;
    juce::ThreadBarierNonAutomatableParameter isConnectedBarrier;
    std::unique_ptr<juce::QvCommand> pendingCommand;
    VHRN_DspEqManager dspManager;
    juce::QvFftProcessor fftProcessor;
    std::vector<juce::AudioBuffer<float>> analyserBuffers;     ///< audio side: the analyser's copies of each block
    std::unique_ptr<juce::FileChooser> presetChooser;   ///< the open preset dialog, if any
    juce::File presetFolder;                            ///< where the preset dialogs open
    HrnThd<float> thd;
    int preparedBlockSize = 0;     ///< audio side: written by prepareToPlay, read by processBlock
    MessageBoxFunction showMessageBox;

    // "ANALYSER CHANNEL", kept for prepareToPlay, which may run off the message thread.
    std::atomic<int> analyserChannelMode { 2 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (HRNqPluginInstance)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqPluginInstance)
};
