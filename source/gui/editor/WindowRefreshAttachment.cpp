#include "gui/editor/WindowRefreshAttachment.h"

#include "gui/editor/HRNqAudioProcessorEditor.h"

WindowRefreshAttachment::WindowRefreshAttachment()
{
    EditorScreenWatcher::addListener (this);
}

WindowRefreshAttachment::~WindowRefreshAttachment()
{
    EditorScreenWatcher::removeListener (this);
}

void WindowRefreshAttachment::attach (juce::Component& component, std::function<void()> newRefresh,
                                      std::function<void()> newResumed)
{
    refreshes.reset();
    owner = &component;
    refresh = std::move (newRefresh);
    resumed = std::move (newResumed);
    follow();
}

void WindowRefreshAttachment::detach()
{
    // This may be the callback that runs now: it goes with its attachment, and
    // the caller touches nothing of it after this.
    owner = nullptr;
    refreshes.reset();
}

void WindowRefreshAttachment::windowScreenChanged()
{
    if (owner == nullptr)
        return;

    const auto wasResting = refreshes == nullptr;
    follow();

    if (wasResting && refreshes != nullptr && resumed != nullptr)
        resumed();
}

bool WindowRefreshAttachment::isWindowOnScreen() const
{
    // A component in no plug-in window (or not in one yet) refreshes as usual.
    auto* editor = dynamic_cast<HRNqAudioProcessorEditor*> (owner);

    if (editor == nullptr)
        editor = owner->findParentComponentOfClass<HRNqAudioProcessorEditor>();

    return editor == nullptr || editor->isWindowOnScreen();
}

void WindowRefreshAttachment::follow()
{
    if (! isWindowOnScreen())
        refreshes.reset();
    else if (refreshes == nullptr)
        refreshes = std::make_unique<juce::VBlankAttachment> (owner, refresh);
}
