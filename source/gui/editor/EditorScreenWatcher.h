#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Tells whether the plug-in window is on screen. A host may hide the window it
    gave the plug-in without telling it (the framework still counts the editor
    as showing), so the window system is asked as well, a few times a second.
    An editor that is on no screen yet has nothing to follow and is left alone.

    Each editor owns one and answers for its window; what follows whether the
    window it lies in is on screen (WindowRefreshAttachment) hears from every
    watcher and asks its own editor.
*/
class EditorScreenWatcher : private juce::Timer
{
public:
    explicit EditorScreenWatcher (juce::Component& editorToWatch);
    ~EditorScreenWatcher() override;

    /** Called on the message thread when the window goes off screen (false) or
        comes back (true), before the listeners hear of it. */
    std::function<void (bool onScreen)> onChange;

    /** What the last look found; true before the window has been on any screen. */
    bool isOnScreen() const noexcept    { return onScreen; }

    /** Looks now instead of at the next tick. */
    void check();

    static constexpr int intervalMs = 200;

    //==============================================================================
    /** Whatever follows whether the window it lies in is on screen, in every window. */
    struct Listener
    {
        virtual ~Listener() = default;

        /** A watched window went off screen or came back (message thread). */
        virtual void windowScreenChanged() = 0;
    };

    static void addListener (Listener*);
    static void removeListener (Listener*);

private:
    void timerCallback() override       { check(); }

    juce::Component& editor;
    bool onScreen = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorScreenWatcher)
};
