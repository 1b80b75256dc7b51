#pragma once

#include "gui/editor/SettingsComponent_LAF.h"

#include <array>

class HRNqParamsManager;

/**
    The content of the snapshot settings window: one toggle per parameter that a
    snapshot recall may restore (ENGAGE … HPF ENGAGE), loaded from the registry's
    snapshot flags when built. "Accept" writes all twelve flags back and closes
    the window; "Cancel" closes it without writing.

    The toggles and buttons take fonts that follow the window's size, made
    smaller where a name would not fit, so every name shows whole at every
    scale: a name wraps only at its spaces, and nothing is squeezed or cut.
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
    SettingsComponent_LAF look;     ///< outlives the toggles and buttons that use it
    std::array<juce::ToggleButton, numToggles> toggles;
    juce::TextButton cancelButton { "Cancel" }, acceptButton { "Accept" };
    juce::Label promptLabel { {}, "Select what parameters will be controlled by snapshots." };

private:
    /** Closes the enclosing window as its close button would. */
    void closeWindow();

    /** The largest toggle font up to maximumHeight with which every name fits its
        toggle, and each name's lines for it. */
    void fitToggleTexts (float maximumHeight);

    /** The largest button font up to maximumHeight with which both names fit. */
    void fitButtonTexts (float maximumHeight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
