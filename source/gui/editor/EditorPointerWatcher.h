#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Ends the hover in the plug-in window when the pointer has gone to another
    window that opened over it. The window system tells that as a crossing at a
    point still inside the window, which the framework takes for no movement, so
    value popups and highlighted handles would stay until the pointer came back.

    While the framework has the pointer over the window (start() to stop()), the
    window system is asked a few times a second which window the pointer is over;
    when it has moved from this one to another, the framework is told that the
    pointer left, and every component under it gets its mouseExit.
*/
class EditorPointerWatcher : private juce::Timer
{
public:
    explicit EditorPointerWatcher (juce::Component& editorToWatch);
    ~EditorPointerWatcher() override;

    /** The framework's pointer has come over the window. */
    void start();

    /** The framework's pointer has left the window. */
    void stop();

    static constexpr int intervalMs = 100;

private:
    void timerCallback() override;

    /** True when the framework's pointer is over the editor or one of its children. */
    bool frameworkHasPointerOverEditor() const;

    juce::Component& editor;
    bool underPointer = false;   ///< what the window system said at the last look

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPointerWatcher)
};
