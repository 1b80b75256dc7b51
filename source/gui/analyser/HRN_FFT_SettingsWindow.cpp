#include "gui/analyser/HRN_FFT_SettingsWindow.h"

HRN_FFT_SettingsWindow::HRN_FFT_SettingsWindow (HRNqParamsManager& registry)
    : juce::DocumentWindow ("QV HRN Analyser Settings", juce::Colour (0xff36383d), juce::DocumentWindow::closeButton),
      settingsComponent (registry)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&settingsComponent, true);
    setAlwaysOnTop (true);
}

HRN_FFT_SettingsWindow::~HRN_FFT_SettingsWindow()
{
    clearContentComponent();
}

bool HRN_FFT_SettingsWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().withoutMouseButtons().getRawFlags() == 0)
    {
        closeButtonPressed();
        return true;
    }

    return false;
}

void HRN_FFT_SettingsWindow::closeButtonPressed()
{
    if (closing)
        return;

    closing = true;
    juce::Component::SafePointer<juce::Component> self (this);

    // The callback runs from a copy: it may delete this window, and with it the
    // function object itself.
    if (auto callback = onCloseButtonClick)
        callback();

    if (self == nullptr)
        return;

    // The key press or the title-bar button that closed the window is still on
    // the stack, so the window goes only after it has returned.
    setVisible (false);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}
