#include "gui/editor/EditorScreenWatcher.h"

#include "NativeWindow.h"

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

    if (peer == nullptr)
        return;

    const auto now = editor.isShowing() && NativeWindow::isOnScreen (peer->getNativeHandle());

    if (now == onScreen)
        return;

    onScreen = now;

    if (onChange != nullptr)
        onChange (now);
}
