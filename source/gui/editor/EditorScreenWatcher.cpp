#include "gui/editor/EditorScreenWatcher.h"

#include "NativeWindow.h"

namespace
{
    // Message thread only.
    juce::Array<EditorScreenWatcher*>& liveWatchers()
    {
        static juce::Array<EditorScreenWatcher*> watchers;
        return watchers;
    }

    juce::ListenerList<EditorScreenWatcher::Listener>& screenListeners()
    {
        static juce::ListenerList<EditorScreenWatcher::Listener> listeners;
        return listeners;
    }
}

//==============================================================================
/** Stands between the window's parts and its peer: every repaint asked for
    inside the editor passes through here on its way up, and while the window
    is off screen it goes no further. The editor is painted as usual. */
class EditorScreenWatcher::PaintGate : public juce::CachedComponentImage
{
public:
    PaintGate (juce::Component& c, bool startOpen) : owner (c), open (startOpen) {}

    void setOpen (bool shouldBeOpen)
    {
        open = shouldBeOpen;

        // What changed meanwhile is shown at once.
        if (open && missed)
        {
            missed = false;
            owner.repaint();
        }
    }

    void paint (juce::Graphics& g) override                     { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override                               { return pass(); }
    bool invalidate (const juce::Rectangle<int>&) override      { return pass(); }
    void releaseResources() override                            {}

private:
    bool pass() noexcept
    {
        missed = missed || ! open;
        return open;
    }

    juce::Component& owner;
    bool open, missed = false;
};

//==============================================================================
EditorScreenWatcher::EditorScreenWatcher (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
    liveWatchers().add (this);
    startTimer (intervalMs);
}

EditorScreenWatcher::~EditorScreenWatcher()
{
    stopTimer();
    liveWatchers().removeFirstMatchingValue (this);

    if (gate != nullptr && editor.getCachedComponentImage() == gate)
        editor.setCachedComponentImage (nullptr);

    // What rested in the window is in no watched window any more.
    if (! onScreen)
        screenListeners().call ([] (Listener& l) { l.windowScreenChanged(); });
}

void EditorScreenWatcher::check()
{
    auto* peer = editor.getPeer();

    if (peer == nullptr)
        return;

    const auto now = editor.isShowing() && NativeWindow::isOnScreen (peer->getNativeHandle());

    if (now == onScreen)
        return;

    onScreen = now;

    // The gate is put in place the first time it is needed, so that an editor
    // that never leaves the screen keeps the framework's painting untouched.
    if (gate == nullptr && editor.getCachedComponentImage() == nullptr)
    {
        gate = new PaintGate (editor, now);
        editor.setCachedComponentImage (gate);
    }
    else if (gate != nullptr && editor.getCachedComponentImage() == gate)
    {
        gate->setOpen (now);
    }

    screenListeners().call ([] (Listener& l) { l.windowScreenChanged(); });

    if (onChange != nullptr)
        onChange (now);
}

//==============================================================================
void EditorScreenWatcher::addListener (Listener* l)       { screenListeners().add (l); }
void EditorScreenWatcher::removeListener (Listener* l)    { screenListeners().remove (l); }

bool EditorScreenWatcher::isOnScreen (const juce::Component& component)
{
    for (auto* watcher : liveWatchers())
        if (&watcher->editor == &component || watcher->editor.isParentOf (&component))
            return watcher->onScreen;

    return true;
}
