#pragma once

#include "gui/analyser/HRN_FFT_SettingsComponent.h"

/**
    The always-on-top window around the analyser settings. Closing it (its
    close button, or Escape without modifiers) runs onCloseButtonClick, hides
    it and deletes it once the event that closed it has been handled; the
    callback may itself delete the window.
*/
class HRN_FFT_SettingsWindow : public juce::DocumentWindow
{
public:
    explicit HRN_FFT_SettingsWindow (HRNqParamsManager& registry);
    ~HRN_FFT_SettingsWindow() override;

    bool keyPressed (const juce::KeyPress&) override;
    void closeButtonPressed() override;

    std::function<void()> onCloseButtonClick = [] {};
    HRN_FFT_SettingsComponent settingsComponent;

private:
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_SettingsWindow)
};
