#include "core/HRNqPluginInstance.h"
#include "gui/editor/HRNqAudioProcessorEditor.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
    int channelsOfBus (const juce::AudioProcessor& processor, bool isInput)
    {
        const auto layout = processor.getBusesLayout();
        const auto& buses = isInput ? layout.inputBuses : layout.outputBuses;
        return buses.isEmpty() ? 0 : buses.getReference (0).size();
    }

    /** Copies the first n samples of the block into an analyser buffer set. */
    void copyForAnalyser (juce::AudioBuffer<float>& set, const juce::AudioBuffer<float>& block, int n) noexcept
    {
        const auto channels = juce::jmin (set.getNumChannels(), block.getNumChannels());

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::copy (set.getWritePointer (c), block.getReadPointer (c), n);
    }
}

//==============================================================================
juce::AudioProcessor::BusesProperties HRNqPluginInstance::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

std::unique_ptr<juce::QvParamsManager> HRNqPluginInstance::createParamsManager (HRNqPluginInstance& owner)
{
    auto registry = std::make_unique<HRNqParamsManager> (owner);
    registry->createParameters();
    return registry;
}

HRNqPluginInstance::HRNqPluginInstance (juce::File presetFolderToUse)
    : QvPluginInstance (createParamsManager (*this), makeBuses()),
      paramsManager (static_cast<HRNqParamsManager&> (*ownedParamsManager)),
      userPresetFolder (std::move (presetFolderToUse)),
      isConnectedBarrier (paramsManager, isConnected),
      dspManager (paramsManager)
{
    hidBridge = std::make_unique<HRNqHidBridge> (*this, paramsManager);

    hidManager = HRNqHidManager::acquire();

    addCommandListener (&paramsManager);
    startTimer (1000);

    // Every new instance puts back the factory presets the user has deleted;
    // a folder that cannot be written to just gets none.
    HRNqPresetFiles::installFactoryPresets (HRNqPresetFiles::getFactoryPresets(), userPresetFolder);

    // Listeners register here, once: prepareToPlay() runs on a host thread and
    // may not touch the registry. The digital path keeps the targets these
    // registrations deliver until its first prepare settles on them.
    for (auto id : { ParamData::thd, ParamData::makeup, ParamData::engage })
        paramsManager.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

    paramsManager.addNonAutomatableParamListener (this, ParamData::analyserChannel,
                                                  juce::QvParamsManager::notifyOnRegistration);

    dspManager.registerListeners();

    presetFolder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    showMessageBox = [] (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
    {
        juce::AlertWindow::showAsync (options, std::move (callback));
    };

    paramsManager.finishConstruction();
}

HRNqPluginInstance::~HRNqPluginInstance()
{
    disconnectUnit();
    stopTimer();

    HRNqHidManager::release (hidManager);
    hidManager = nullptr;

    removeCommandListener (&paramsManager);

    for (auto id : { ParamData::thd, ParamData::makeup, ParamData::engage })
        paramsManager.removeParamListener (this, id);

    paramsManager.removeNonAutomatableParamListener (this, ParamData::analyserChannel);
}

//==============================================================================
void HRNqPluginInstance::prepareToPlay (double sampleRate, int maximumBlock)
{
    const auto nIn = channelsOfBus (*this, true);
    const auto nOut = channelsOfBus (*this, false);
    preparedBlockSize = juce::jmax (1, maximumBlock);

    dspManager.getFilterBank().prepare (sampleRate, preparedBlockSize, juce::jmin (2, juce::jmax (nIn, nOut)));

    // Buffer set 0 holds a copy of the block's input, set 1 of its output;
    // "ANALYSER CHANNEL" 0 shows the input, 1 the output, 2 both, 3 neither.
    const auto mode = analyserChannelMode.load();
    juce::QvFftBufferSetLayout layout;
    layout.sampleRate = (int) sampleRate;
    layout.blockSize = preparedBlockSize;
    layout.appendLayout (true, nIn, mode == 0 || mode == 2);
    layout.appendLayout (false, nOut, mode == 1 || mode == 2);
    fftProcessor.prepareBufferSets (layout, sampleRate);

    analyserBuffers.resize (layout.layouts.size());

    for (size_t j = 0; j < analyserBuffers.size(); ++j)
        analyserBuffers[j].setSize (layout.layouts[j].numChannels, preparedBlockSize);

    thd.prepare (sampleRate);
}

void HRNqPluginInstance::reset()
{
    dspManager.getFilterBank().reset();
    thd.reset();
}

void HRNqPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The MIDI buffer is left exactly as it came: nothing is ever sent.
    jassert (preparedBlockSize > 0);

    // An output channel without an input holds whatever the host left there
    // (often the previous block); it starts silent.
    for (int c = getTotalNumInputChannels(); c < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    if (preparedBlockSize <= 0)
        return;

    // A host may hand over more samples than it announced; everything sized in
    // prepareToPlay is then used piece by piece.
    const auto numChannels = buffer.getNumChannels();
    const auto total = buffer.getNumSamples();

    for (int start = 0; start < total; start += preparedBlockSize)
    {
        const auto n = juce::jmin (preparedBlockSize, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, n);
        processPiece (piece);
    }
}

void HRNqPluginInstance::processPiece (juce::AudioBuffer<float>& piece) noexcept
{
    const auto n = piece.getNumSamples();

    // While the analyser is off it queues silence and never reads the copies.
    const auto analyserOn = fftProcessor.isAnalyserEnabled();

    if (analyserOn)
        copyForAnalyser (analyserBuffers[0], piece, n);

    dspManager.getFilterBank().process (piece, n);
    thd.process (piece, n);

    if (analyserOn)
        copyForAnalyser (analyserBuffers[1], piece, n);

    fftProcessor.pushBuffersToFifo (analyserBuffers, n);
}

//==============================================================================
juce::AudioProcessorEditor* HRNqPluginInstance::createEditor()
{
    auto* editor = new HRNqAudioProcessorEditor (*this, paramsManager);

    if (pendingCommand != nullptr)
        sendCommand (std::move (pendingCommand));

    return editor;
}

bool HRNqPluginInstance::hasEditor() const
{
    return true;
}

//==============================================================================
void HRNqPluginInstance::paramValueChanged (int id, float value)
{
    switch (id)
    {
        case ParamData::engage:    thd.setEngage (value > 0.5f); break;
        case ParamData::thd:       thd.setThd ((double) value); break;
        case ParamData::makeup:    thd.setMakeup ((double) value); break;
        default:        break;
    }
}

void HRNqPluginInstance::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id == ParamData::analyserChannel)
        analyserChannelMode = (int) value;
}

void HRNqPluginInstance::commandFallback (std::unique_ptr<juce::QvCommand> command)
{
    if (command == nullptr)
        return;

    const auto& name = command->name;

    if (name == Ids::qvHRNq::resetPreset)
        resetToDefaults();
    else if (name == Ids::qvHRNq::revertHardwareSettings)
    {
        if (hidBridge != nullptr)
            hidBridge->revertHardwareSettings();
    }
    else if (name == savePresetCommand)
        openPresetDialog (true);
    else if (name == loadPresetCommand)
        openPresetDialog (false);
    else if (name == Ids::qvHRNq::showDeviceSelector)
        pendingCommand = std::move (command);   // nobody can show it before the next window
}

void HRNqPluginInstance::resetToDefaults()
{
    beginPresetOnUnit();
    paramsManager.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkResetPreset);

    // The snapshot selection stays; everything else goes back to its default.
    for (int id = 0; id < numParams; ++id)
    {
        if (id == ParamData::snapshot)
            continue;

        paramsManager.beginParamGesture (nullptr, id);
        paramsManager.setParamValue (nullptr, id, snapshotRowDefaults[id]);
        paramsManager.endParamGesture (nullptr, id);
    }

    paramsManager.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
    finishPresetOnUnit();
}

void HRNqPluginInstance::beginPresetOnUnit()
{
    // The unit's own frames are ignored while the values change, so its old
    // settings do not fight the values about to be applied.
    if (hidBridge != nullptr)
        hidBridge->beginLoadingPreset();
}

void HRNqPluginInstance::finishPresetOnUnit()
{
    // The unit is then sent every value at once.
    if (hidBridge != nullptr)
        hidBridge->endLoadingPreset();
}

//==============================================================================
void HRNqPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    destData = HRNqHostState::toBytes (paramsManager.getSavedState());
}

void HRNqPluginInstance::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    getStateInformation (destData);
}

void HRNqPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    paramsManager.loadHostState (data, sizeInBytes);
}

void HRNqPluginInstance::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes);
}

//==============================================================================
void HRNqPluginInstance::openPresetDialog (bool saving)
{
    // Replacing the chooser closes a dialog that is still open.
    presetChooser = std::make_unique<juce::FileChooser> (saving ? "Save preset..." : "Load preset...",
                                                         presetFolder, HRNqPresetFiles::filePattern, true);

    const auto flags = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                              : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // The chooser belongs to this processor and never calls back once it is gone.
    presetChooser->launchAsync (flags, [this, saving] (const juce::FileChooser& chooser)
    {
        if (saving)
            savePresetAs (chooser.getResult());
        else
            loadPresetFrom (chooser.getResult());
    });
}

void HRNqPluginInstance::savePresetAs (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    presetFolder = chosen.getParentDirectory();
    const auto target = HRNqPresetFiles::getPresetFileFor (chosen);

    if (! HRNqPresetFiles::wouldReplaceAnotherFile (chosen))
    {
        writePresetFileAndReport (target);
        return;
    }

    // The dialog asked about the name the user typed, not about this file.
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle ("Replace preset?")
                       .withMessage ("A preset named \"" + target.getFileNameWithoutExtension()
                                     + "\" already exists in this folder. Do you want to replace it?")
                       .withButton ("Replace")
                       .withButton ("Cancel");

    showMessageBox (options, [self = juce::WeakReference<HRNqPluginInstance> (this), target] (int button)
    {
        if (self != nullptr && button == 1)
            self->writePresetFileAndReport (target);
    });
}

juce::Result HRNqPluginInstance::writePresetFile (const juce::File& target)
{
    juce::MemoryBlock state;
    getStateInformation (state);
    return HRNqPresetFiles::writePresetFile (target, state);
}

void HRNqPluginInstance::writePresetFileAndReport (const juce::File& target)
{
    const auto result = writePresetFile (target);

    if (result.failed())
        showMessageBox (juce::MessageBoxOptions()
                            .withIconType (juce::MessageBoxIconType::WarningIcon)
                            .withTitle ("The preset could not be saved.")
                            .withMessage (result.getErrorMessage())
                            .withButton ("OK"),
                        nullptr);
}

void HRNqPluginInstance::loadPresetFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    presetFolder = chosen.getParentDirectory();
    juce::MemoryBlock data;

    if (! HRNqPresetFiles::readPresetFile (chosen, data))
        return;

    beginPresetOnUnit();
    paramsManager.setStateInformation (data.getData(), (int) data.getSize(), true);
    finishPresetOnUnit();
}

void HRNqPluginInstance::timerCallback()
{
    if (! (bool) paramsManager.getNonAutomatableParamValue (shouldBeConnected))
        return;

    stopTimer();

    if ((bool) paramsManager.getNonAutomatableParamValue (isConnected) || hidManager == nullptr)
    {
        startTimer (1000);
        return;
    }

    auto bridge = std::make_unique<HRNqHidBridge> (*this, paramsManager);
    const auto saved = (juce::int64) paramsManager.getNonAutomatableParamValue (connectedDevSn);
    const auto connections = hidManager->getConnectionList();
    const auto [chosen, askUser] = chooseUnit (*connections, saved);

    if (askUser)
        sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::showDeviceSelector));

    // The unit may have been taken since the list was read: then try again later.
    if (chosen < 0 || ! hidManager->claimConnection (chosen, bridge.get()))
    {
        startTimer (1000);
        return;
    }

    if (saved == 0)
        paramsManager.setNonAutomatableParamValue (nullptr, connectedDevSn, connections->getUnchecked (chosen)->serialNumber);

    // The bridge being replaced may still claim a unit that is opening: it gives
    // that unit back before it goes, so the HID thread can never reach it.
    if (hidBridge != nullptr)
        hidManager->disconnect (hidBridge.get());

    hidBridge = std::move (bridge);

    // Giving the old bridge back restarts the timer; a claim leaves it stopped.
    stopTimer();
}

HRNqPluginInstance::UnitChoice HRNqPluginInstance::chooseUnit (const juce::OwnedArray<HRNqHidManager::ConnectionStatus>& connections,
                                                              juce::int64 saved)
{
    using State = HRNqHidManager::ConnectionStatus::State;

    // A unit whose serial number is not known yet is never chosen: it could not
    // be told apart from another one later.
    auto isClaimable = [] (const HRNqHidManager::ConnectionStatus& c)
    {
        return c.state == State::free && c.claimedBy == nullptr && c.serialNumber >= 0;
    };

    if (saved != 0)
    {
        for (int i = 0; i < connections.size(); ++i)
            if (connections.getUnchecked (i)->serialNumber == saved && isClaimable (*connections.getUnchecked (i)))
                return { i, false };

        return {};
    }

    int unclaimed = 0, firstUnclaimed = -1;
    bool anyClosed = false;

    for (int i = 0; i < connections.size(); ++i)
    {
        const auto& c = *connections.getUnchecked (i);
        anyClosed = anyClosed || c.state == State::free;

        if (c.claimedBy == nullptr && unclaimed++ == 0)
            firstUnclaimed = i;
    }

    const auto* only = unclaimed == 1 ? connections.getUnchecked (firstUnclaimed) : nullptr;

    if (only != nullptr && isClaimable (*only))
        return { firstUnclaimed, false };

    // Not while the only unit is still being probed.
    return { -1, anyClosed && ! (only != nullptr && only->serialNumber < 0) };
}

bool HRNqPluginInstance::wouldAskForDeviceSelector() const
{
    if (! (bool) paramsManager.getNonAutomatableParamValue (shouldBeConnected)
        || (bool) paramsManager.getNonAutomatableParamValue (isConnected)
        || hidManager == nullptr)
        return false;

    const auto saved = (juce::int64) paramsManager.getNonAutomatableParamValue (connectedDevSn);
    return chooseUnit (*hidManager->getConnectionList(), saved).askUser;
}

void HRNqPluginInstance::disconnectUnit()
{
    if (hidBridge != nullptr)
    {
        if (hidManager != nullptr)
            hidManager->disconnect (hidBridge.get());

        hidBridge.reset();
    }

    // The bridge hands the lost connection to the registry only a moment later;
    // a claim made right after this (the device selector connecting to another
    // unit) must find it gone already. Off the message thread (a host deleting
    // the instance) the registry is not touched.
    if (juce::MessageManager::existsAndIsCurrentThread() && (bool) paramsManager.getNonAutomatableParamValue (isConnected))
        paramsManager.setNonAutomatableParamValue (nullptr, isConnected, false);

    startTimer (1000);
}

void HRNqPluginInstance::addPresetFilesFromDirectory (juce::File folder, juce::Array<juce::File>& files)
{
    HRNqPresetFiles::addPresetFilesFromDirectory (folder, files);
}

//==============================================================================
// The VST3 factory's entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HRNqPluginInstance();
}
