/*
 * Polls the window system and reports each change of on-screen state once. The timer and direct
 * calls share check(), which compares the answer with the stored one, then tells the owner's
 * callback and after it the listeners of all windows.
 */
#include "gui/editor/EditorScreenWatcher.h"

#include "NativeWindow.h"

namespace
{
    // Message thread only.
    juce::ListenerList<EditorScreenWatcher::Listener>& screenListeners()
    {
        static juce::ListenerList<EditorScreenWatcher::Listener> listeners;
        return listeners;
    }
}

//==============================================================================
EditorScreenWatcher::EditorScreenWatcher (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
    startTimer (intervalMs);
}

EditorScreenWatcher::~EditorScreenWatcher()
{
    stopTimer();
}

void EditorScreenWatcher::check()
{
    auto* peer = editor.getPeer();

    // Without a peer there is no native window to ask about, so the last answer stands.
    if (peer == nullptr)
        return;

    const auto now = editor.isShowing() && NativeWindow::isOnScreen (peer->getNativeHandle());

    if (now == onScreen)
        return;

    // Stored before the calls, so that a callback asking isOnScreen() gets the new answer.
    onScreen = now;

    if (onChange != nullptr)
        onChange (now);

    screenListeners().call ([] (Listener& l) { l.windowScreenChanged(); });
}

//==============================================================================
void EditorScreenWatcher::addListener (Listener* l)       { screenListeners().add (l); }
void EditorScreenWatcher::removeListener (Listener* l)    { screenListeners().remove (l); }
