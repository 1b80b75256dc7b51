#pragma once

#include "gui/editor/EditorScreenWatcher.h"

/**
    A display-refresh callback of a component, like juce::VBlankAttachment,
    that rests while the plug-in window it lies in is off screen, as the
    window's editor tells (HRNqAudioProcessorEditor::isWindowOnScreen): a
    window nobody sees computes nothing for the screen. When the window comes
    back, the callback resumes at its next refresh, after `resumed` (if
    given) has been told, so that what it shows can catch up first.

    Message thread only.
*/
class WindowRefreshAttachment : private EditorScreenWatcher::Listener
{
public:
    WindowRefreshAttachment();
    ~WindowRefreshAttachment() override;

    /** Calls refresh at every display refresh of component's window while the
        window is on screen; replaces whatever was attached before. The
        component must outlive the attachment or its detach(). */
    void attach (juce::Component& component, std::function<void()> refresh, std::function<void()> resumed = {});

    /** No callback any more. May be called from inside the callback, which must
        then touch nothing of the attachment after the call. */
    void detach();

    /** True between attach() and detach(), resting or not. */
    bool isAttached() const noexcept    { return owner != nullptr; }

    /** True while attached but resting, its window off screen. */
    bool isResting() const noexcept     { return owner != nullptr && refreshes == nullptr; }

private:
    void windowScreenChanged() override;
    bool isWindowOnScreen() const;
    void follow();

    juce::Component* owner = nullptr;
    std::function<void()> refresh, resumed;
    std::unique_ptr<juce::VBlankAttachment> refreshes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowRefreshAttachment)
};
