/*
 * Sets up a minimal X11 plug-in host: error handler and message thread first, then the window,
 * then the bundle scan whose first description serves every new instance.
 */
#include "SessionHost.h"

#include <X11/Xlib.h>

namespace qvtest
{
namespace
{
/** The host's top-level window, open before any plug-in is loaded, as a host's main window is. */
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setSize (200, 100);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }
};
} // namespace

SessionHost::SessionHost (const juce::File& bundle)
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    window = std::make_unique<HostWindow>();
    format.findAllTypesForFile (types, bundle.getFullPathName());
}

SessionHost::~SessionHost()
{
    // The window goes first, while the framework member it depends on is still alive.
    window.reset();
}

std::unique_ptr<juce::AudioPluginInstance> SessionHost::createInstance (juce::String& error)
{
    if (types.isEmpty())
    {
        error = "the bundle describes no plug-in";
        return nullptr;
    }

    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

void SessionHost::show (juce::AudioProcessorEditor& editor)
{
    // The window does not take ownership: the caller removes the editor from it and deletes it.
    window->addAndMakeVisible (editor);
    window->setSize (editor.getWidth(), editor.getHeight());
}
} // namespace qvtest
