#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvtest
{
/**
    What a host has before it makes plug-in instances: the framework started on
    this thread, X errors made harmless (as X11 hosts do; there is no window
    manager under Xvfb and Xlib's own handler would end the process), its main
    window on screen and the bundle's description read.
*/
class SessionHost
{
public:
    explicit SessionHost (const juce::File& bundle);
    ~SessionHost();

    /** How many plug-ins the bundle describes. */
    int getNumPlugins() const noexcept       { return types.size(); }

    /** A new instance of the bundle's first plug-in, or null with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error);

    /** The host's main window; it shows one plug-in window at a time. */
    juce::Component& getWindow() noexcept    { return *window; }

    /** Shows the plug-in window in the main window, sized to it. */
    void show (juce::AudioProcessorEditor& editor);

private:
    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::Component> window;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace qvtest
