#include "HostingSession.h"
#include "MessageLoop.h"
#include "SessionHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
} // namespace

int runHostingSession (const juce::File& bundle)
{
    SessionHost host (bundle);

    if (host.getNumPlugins() != 1)
        return fail ("the bundle describes " + juce::String (host.getNumPlugins()) + " plug-ins");

    // Several instances in a row: the plug-in's framework shuts down when the last
    // instance goes and starts again with the next.
    for (int round = 0; round < 3; ++round)
    {
        juce::String error;
        auto instance = host.createInstance (error);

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

            host.show (*editor);

            if (! qvtest::pumpUntil ([&] { return editor->isShowing(); }, 10000) || ! qvtest::deliverPostedMessages())
                return fail ("the window never opened");

            // The window stays open a while, so the plug-in's timers and painting run in it.
            qvtest::pumpMessages (300);
            host.getWindow().removeChildComponent (editor.get());
        }

        instance->releaseResources();
    }

    return 0;
}
} // namespace qvtest
