#pragma once

#include "gui/analyser/HRN_FFT_Button.h"
#include "gui/analyser/HRN_FFT_MainButton.h"
#include "gui/analyser/HRN_FFT_RotarySlider.h"

#include <qv_core/qv_core.h>

class HRNqParamsManager;

/**
    The content of the analyser settings window: power button, RESOLUTION,
    SPEED, SLOPE and ZOOM knobs, Freeze, Input and Output buttons and the three
    panel-height buttons. Every control writes one analyser value into the
    registry; the component follows the same values when they change elsewhere
    (host state, presets, undo) without writing them back, and shows tooltips
    while "HINTS VISIBLE" is on.
*/
class HRN_FFT_SettingsComponent : public juce::Component,
                                  public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit HRN_FFT_SettingsComponent (HRNqParamsManager& registry);
    ~HRN_FFT_SettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Click action of the panel-height buttons: writes the height of the one that is on. */
    void changeAnalyserHeight();

    /** Renders the panel-height icon n (1, 2, 3) into image, at twice width × height. */
    void drawFftHeightButon (const int& n, juce::Image& image, const int& width, const int& height, const juce::Colour& colour);

    /** The new "ANALYSER CHANNEL" after toggling the input (or the output) from
        current; -1 when current is not one of 0 to 3. */
    static int toggledChannel (int current, bool toggleInput) noexcept;

    //==============================================================================
    /** The tooltips' look: a white rounded box with black text, sized by the window's scale. */
    class ToolTipWindow_LAF : public juce::LookAndFeel_V4
    {
    public:
        explicit ToolTipWindow_LAF (const float* scaleToFollow) noexcept : scale (scaleToFollow) {}

        juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
        juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    private:
        const float* scale;
    };

    //==============================================================================
    HRNqParamsManager* paramsManager;
    juce::Label captionLabel;
    HRN_FFT_MainButton powerButton;
    HRN_FFT_RotarySlider resolutionKnob, speedKnob;
    HRN_FFT_TextButton freezeButton;
    HRN_FFT_RotarySlider slopeKnob, zoomKnob;
    HRN_FFT_InputFftButton inputButton, outputButton;
    HRN_FFT_ShapeButton heightX1Button, heightX2Button, heightX3Button;
    float scale = 1.0f;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<ToolTipWindow_LAF> tooltipLookAndFeel;
    juce::Image backgroundImage;

private:
    void showTooltips (bool shouldShow);
    void writeChannel (bool toggleInput);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_FFT_SettingsComponent)
};
