#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/controls/HRN_LevelMeter.h"
#include "gui/controls/HRN_ThdSlider.h"
#include "gui/controls/HRNq_DigitalHpfPanel.h"
#include "gui/controls/HRNq_Encoder.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/controls/HRNq_Switch.h"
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

    /** Every knob of the panel: the six encoders, then the HPF and LPF knobs. */
    std::array<HRNq_Slider*, 8> getKnobs() noexcept;

    /** The ENGAGE button and the three frequency switches. */
    std::array<HRNq_Button*, 4> getHardwareButtons() noexcept;

    //==============================================================================
    HRNqParamsManager& paramsManager;
    HRNq_LAF& lookAndFeel;

    HRN_LevelMeter inputMeter { paramsManager, HRN_LevelMeter::input };
    HRN_LevelMeter outputMeter { paramsManager, HRN_LevelMeter::output };
    HRNq_RealButton engageButton { 1, 1 };
    HRNq_Switch loHzSwitch { 2, 4 }, hiBoostKhzSwitch { 2, 10 }, hiCutKhzSwitch { 1, 3 };

    HRNq_Encoder loBoostKnob, loCutKnob, hiBoostCurveKnob, hiBoostKnob, hiCutKnob, gainKnob;

    HRN_ThdSlider thdFader { paramsManager, ParamData::thd };
    HRN_ThdSlider makeupFader { paramsManager, ParamData::makeup };
    HRNq_DigitalHpfPanel digitalFilterPanel { paramsManager };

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
    juce::QvDeviceScaledImage screenBackground { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
