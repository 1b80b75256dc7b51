#pragma once

#include "core/HRNqPluginInstance.h"
#include "gui/editor/HRNqAudioProcessorEditor.h"

namespace qvtest
{
/**
    A real processor and its window, made as a VST3 host makes them (so the
    knobs use the VST3 modifier keys). The window is put on the desktop when
    asked, so a UiDriver can reach it.
*/
class EditorHarness
{
public:
    /** presetFolder: the processor's user preset folder, when not the default one. */
    explicit EditorHarness (bool onDesktop = true,
                            juce::AudioProcessor::WrapperType host = juce::AudioProcessor::wrapperType_VST3,
                            const juce::File& presetFolder = {});
    ~EditorHarness();

    HRNqPluginInstance& processor() noexcept        { return *instance; }
    HRNqParamsManager& registry() noexcept          { return instance->getParamsManager(); }
    HRNqAudioProcessorEditor& editor() noexcept     { return *window; }
    MainView& frontPanel() noexcept                 { return window->mainView; }

    /** Sets a non-automatable value with no source, as the host state or the unit would. */
    void setValue (int nonAutomatableId, const juce::var& value);

    /** Closes the window (the processor stays). */
    void closeWindow();

private:
    std::unique_ptr<HRNqPluginInstance> instance;
    std::unique_ptr<HRNqAudioProcessorEditor> window;
};
} // namespace qvtest
