#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class HRNqParamsManager;

/**
    The content of the snapshot settings window: one toggle per parameter that a
    snapshot recall may restore (ENGAGE … HPF ENGAGE), loaded from the registry's
    snapshot flags when built. "Accept" writes all twelve flags back and closes
    the window; "Cancel" closes it without writing.
*/
class SettingsComponent : public juce::Component
{
public:
    static constexpr int numToggles = 12;

    explicit SettingsComponent (HRNqParamsManager& registry);
    ~SettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    HRNqParamsManager& paramsManager;
    std::array<juce::ToggleButton, numToggles> toggles;
    juce::TextButton cancelButton { "Cancel" }, acceptButton { "Accept" };
    juce::Label promptLabel { {}, "Select what parameters will be controlled by snapshots." };

private:
    /** Closes the enclosing window as its close button would. */
    void closeWindow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
