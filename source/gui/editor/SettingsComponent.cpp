#include "gui/editor/SettingsComponent.h"
#include "core/HRNqParamsManager.h"

namespace
{
    const juce::Colour textColour { 0xffb3b6bd };
}

SettingsComponent::SettingsComponent (HRNqParamsManager& registry)
    : paramsManager (registry)
{
    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];
        addAndMakeVisible (toggle);
        toggle.setButtonText (ParamData::paramName[i]);
        toggle.setToggleState ((bool) paramsManager.getNonAutomatableParamValue (ParamData::snapshotEngage + i),
                               juce::dontSendNotification);
        toggle.setColour (juce::ToggleButton::textColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, textColour);
    }

    for (auto* b : { &cancelButton, &acceptButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1e1e1e));
        b->setColour (juce::TextButton::textColourOffId, textColour);
        b->setColour (juce::TextButton::textColourOnId, textColour);
    }

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (acceptButton);
    addAndMakeVisible (promptLabel);
    promptLabel.setColour (juce::Label::textColourId, textColour);
    promptLabel.setJustificationType (juce::Justification::centred);

    cancelButton.onClick = [this] { closeWindow(); };

    acceptButton.onClick = [this]
    {
        for (int i = 0; i < numToggles; ++i)
            paramsManager.setNonAutomatableParamValue (nullptr, ParamData::snapshotEngage + i,
                                                       toggles[(size_t) i].getToggleState());
        closeWindow();
    };

    setAlwaysOnTop (true);
    setSize (100, 100);
}

SettingsComponent::~SettingsComponent() = default;

void SettingsComponent::closeWindow()
{
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff43464d), 0.0f, 0.0f,
                                             juce::Colour (0xff252629), 0.0f, (float) getHeight(), false));
    g.fillAll();
}

void SettingsComponent::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto w = (float) W;
    const auto h = (float) H;

    const auto m = juce::roundToInt (w * 0.033333335f);
    const auto rh = juce::roundToInt (h * 0.1f);
    const auto cw = juce::roundToInt (w * 0.26666668f);
    const auto cs = juce::roundToInt (w / 3.0f);

    promptLabel.setBounds (m, m, W - 2 * m, rh);
    promptLabel.setFont (juce::Font (m > 0 ? (float) m : 0.1f));

    for (int i = 0; i < numToggles; ++i)
        toggles[(size_t) i].setBounds (m + (i % 3) * cs, (i / 3 + 2) * rh, cw, rh);

    const auto half = juce::roundToInt (0.5f * w);
    cancelButton.setBounds (half - cw - m, H - (rh + m), cw, rh);
    acceptButton.setBounds (half + m, H - (rh + m), cw, rh);
}
