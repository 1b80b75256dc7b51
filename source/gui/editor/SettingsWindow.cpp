#include "gui/editor/SettingsWindow.h"

SettingsWindow::SettingsWindow (HRNqParamsManager& registry)
    : juce::DocumentWindow ("QV HRN Snapshot Settings", juce::Colour (0xff36383d), juce::DocumentWindow::closeButton, true),
      content (registry)
{
}

SettingsWindow::~SettingsWindow()
{
    clearContentComponent();
}

bool SettingsWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }

    return false;
}

void SettingsWindow::closeButtonPressed()
{
    if (closing)
        return;

    closing = true;

    if (onCloseButtonClick != nullptr)
        onCloseButtonClick();

    // The call that got here may be a button inside this window: the window
    // leaves the screen now and is deleted after that call has returned.
    setVisible (false);
    juce::Component::SafePointer<SettingsWindow> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}
