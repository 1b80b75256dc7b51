#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/controls/HRNq_Encoder.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/editor/HRN_LimitedEdition.h"
#include "gui/editor/HRNq_Logo.h"
#include "gui/editor/QvLogoComponent.h"

/**
    The front panel: the unit's controls laid out as on the hardware, the maker
    logo, the product lettering and the limited-edition badge, over a generated
    textured background. It binds every control to its parameter, gives the knobs
    their value texts and switches between the normal and the limited-edition
    finish when "LIMITED EDITION" changes.

    The window lays it out once at twice its design size of 1332 × 197 and draws
    it scaled.
*/
class MainView : public juce::Component,
                 private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    MainView (HRNqParamsManager& registry, HRNq_LAF& lookAndFeel);
    ~MainView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    static constexpr int designWidth = 1332;
    static constexpr int designHeight = 197;

    /** Image-cache ids of the two finishes' textures, and of a picture of the
        current finish at the panel's doubled size for other windows to show. */
    static constexpr juce::int64 normalBackgroundId = 256;
    static constexpr juce::int64 limitedBackgroundId = 257;
    static constexpr juce::int64 currentBackgroundId = 0;

    /** A finish's texture from the image cache, rendered (and cached) again when
        the cache no longer holds it. */
    static juce::Image getBackground (bool limitedEdition);

    /** Renders a finish's texture: 5328 × 788 pixels of noise under a faint sheen. */
    static juce::Image renderBackground (bool limitedEdition);

    /** The six band encoders, in parameter order. */
    std::array<HRNq_Encoder*, 6> getEncoders() noexcept;

    //==============================================================================
    HRNqParamsManager& paramsManager;
    HRNq_LAF& lookAndFeel;

    // Plain places for the controls that follow: the level meters, the ENGAGE
    // button, the stepped switches, the THD and MAKEUP faders and the digital
    // filter panel. Each is laid out where its control belongs.
    juce::Component inputMeter, outputMeter;
    juce::Component engageButton;
    juce::Component loHzSwitch, hiBoostKhzSwitch, hiCutKhzSwitch;

    HRNq_Encoder loBoostKnob, loCutKnob, hiBoostCurveKnob, hiBoostKnob, hiCutKnob, gainKnob;

    juce::Component thdFader, makeupFader;
    juce::Component digitalFilterPanel;

    juce::Image backgroundImage;
    QvLogoComponent makerLogo;
    HRNq_Logo productLogo;
    HRN_LimitedEdition limitedEditionBadge;
    std::atomic<bool> isLimitedEdition { false };

private:
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void setSlidersTextboxFunctions();
    void showBackground();

    juce::Image currentBackgroundPicture;   // held so the cache keeps it while this panel exists
    juce::QvDeviceScaledImage screenBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
