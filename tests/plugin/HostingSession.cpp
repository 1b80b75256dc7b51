#include "HostingSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <iostream>

namespace qvtest
{
namespace
{
int fail (const juce::String& step)
{
    std::cerr << "hosting session: " << step << std::endl;
    return 1;
}

/** The host's top-level window, open before any plug-in is loaded, as a host's main
    window is; it shows one plug-in window at a time. */
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setSize (200, 100);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void show (juce::AudioProcessorEditor& editor)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }
};
} // namespace

int runHostingSession (const juce::File& bundle)
{
    // Like any X11 host, this one ignores the window manager's refusals (there is no
    // window manager under Xvfb); Xlib's own handler would end the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    HostWindow window;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.size() != 1)
        return fail ("the bundle describes " + juce::String (types.size()) + " plug-ins");

    // Several instances in a row: the plug-in's framework shuts down when the last
    // instance goes and starts again with the next.
    for (int round = 0; round < 3; ++round)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);

        if (instance == nullptr)
            return fail ("no instance: " + error);

        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

            if (editor == nullptr)
                return fail ("no window");

            window.show (*editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            window.removeChildComponent (editor.get());
        }

        instance->releaseResources();
    }

    return 0;
}
} // namespace qvtest
