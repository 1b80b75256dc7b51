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

HRNqPluginInstance::HRNqPluginInstance()
    : QvPluginInstance (createParamsManager (*this), makeBuses()),
      paramsManager (static_cast<HRNqParamsManager&> (*ownedParamsManager)),
      isConnectedBarrier (paramsManager, isConnected)
{
    hidBridge = std::make_unique<HRNqHidBridge> (*this, paramsManager);

    hidManager = HRNqHidManager::singletonHolder.get();
    ++hidManager->instanceCount;

    addCommandListener (&paramsManager);
    startTimer (1000);

    for (auto id : { thd, makeup, engage })
        paramsManager.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

    presetFolder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

HRNqPluginInstance::~HRNqPluginInstance()
{
    disconnectUnit();
    stopTimer();

    if (--hidManager->instanceCount == 0)
        HRNqHidManager::singletonHolder.deleteInstance();

    hidManager = nullptr;

    removeCommandListener (&paramsManager);

    for (auto id : { thd, makeup, engage })
        paramsManager.removeParamListener (this, id);
}

//==============================================================================
void HRNqPluginInstance::prepareToPlay (double sampleRate, int maximumBlock)
{
    juce::ignoreUnused (sampleRate);

    const auto nIn = channelsOfBus (*this, true);
    const auto nOut = channelsOfBus (*this, false);

    // Buffer set 0 holds a copy of the block's input, set 1 of its output.
    analyserBuffers.resize (2);
    analyserBuffers[0].setSize (juce::jmax (1, nIn), juce::jmax (1, maximumBlock));
    analyserBuffers[1].setSize (juce::jmax (1, nOut), juce::jmax (1, maximumBlock));
}

void HRNqPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The MIDI buffer is left exactly as it came: nothing is ever sent.
    juce::ignoreUnused (buffer);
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
    juce::ignoreUnused (id, value);
}

void HRNqPluginInstance::commandFallback (std::unique_ptr<juce::QvCommand> command)
{
    if (command == nullptr)
        return;

    // Without a window nobody can show the device selector yet: keep the request
    // for the next window.
    if (command->name == Ids::qvHRNq::showDeviceSelector)
        pendingCommand = std::move (command);
}

void HRNqPluginInstance::timerCallback()
{
}

void HRNqPluginInstance::disconnectUnit()
{
    hidBridge.reset();
    startTimer (1000);
}

//==============================================================================
// The VST3 factory's entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HRNqPluginInstance();
}
