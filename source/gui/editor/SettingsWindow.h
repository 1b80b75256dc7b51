#pragma once

#include "gui/editor/SettingsComponent.h"

/**
    The snapshot settings window around a SettingsComponent. Its close button,
    Escape, "Cancel" and "Accept" all close it: onCloseButtonClick runs, the
    window leaves the screen and deletes itself once the call that closed it
    has returned.
*/
class SettingsWindow : public juce::DocumentWindow
{
public:
    explicit SettingsWindow (HRNqParamsManager& registry);
    ~SettingsWindow() override;

    bool keyPressed (const juce::KeyPress&) override;
    void closeButtonPressed() override;

    /** Told when the user closes the window; does nothing until set. */
    std::function<void()> onCloseButtonClick = [] {};

    SettingsComponent content;

private:
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWindow)
};
