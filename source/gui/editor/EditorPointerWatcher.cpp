#include "gui/editor/EditorPointerWatcher.h"

#include "NativeWindow.h"

EditorPointerWatcher::EditorPointerWatcher (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
}

EditorPointerWatcher::~EditorPointerWatcher()
{
    stopTimer();
}

void EditorPointerWatcher::start()
{
    if (isTimerRunning())
        return;

    // Looks at once, so that a window opening over this one soon after the
    // pointer came in is seen as the change it is.
    underPointer = false;
    startTimer (intervalMs);
    timerCallback();
}

void EditorPointerWatcher::stop()
{
    stopTimer();
    underPointer = false;
}

bool EditorPointerWatcher::frameworkHasPointerOverEditor() const
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return under != nullptr && (under == &editor || editor.isParentOf (under));
}

void EditorPointerWatcher::timerCallback()
{
    auto* peer = editor.getPeer();

    if (peer == nullptr || ! frameworkHasPointerOverEditor())
    {
        stop();
        return;
    }

    // A drag holds the pointer; the framework ends it when the button is let go.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    // Only a change counts: the pointer was over this window and is now over
    // another. (The framework's pointer may also be over the window while the
    // system's never was, when events are played to the window directly.)
    const auto wasUnderPointer = underPointer;
    underPointer = NativeWindow::isUnderPointer (peer->getNativeHandle());

    if (! wasUnderPointer || underPointer)
        return;

    stop();
    const auto outside = peer->getBounds().withZeroOrigin().getBottomRight().toFloat() + juce::Point<float> (1.0f, 1.0f);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, outside, juce::ModifierKeys::currentModifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}
