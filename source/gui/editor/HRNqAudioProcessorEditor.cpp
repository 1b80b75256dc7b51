#include "gui/editor/HRNqAudioProcessorEditor.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/GuiTheme.h"

namespace
{
    constexpr int designWidth = 480;
    constexpr int designHeight = 160;
}

HRNqAudioProcessorEditor::HRNqAudioProcessorEditor (HRNqPluginInstance& owner, HRNqParamsManager& params)
    : QvPluginEditor (owner), registry (params)
{
    auto* scale = new EditorParamData();
    scale->value = 1.0;
    editorParams.add (scale);
    guiScaleParamId = 0;

    registry.addNonAutomatableParamListener (this, ParamData::scaleFactor, juce::QvParamsManager::notifyOnRegistration);
}

HRNqAudioProcessorEditor::~HRNqAudioProcessorEditor()
{
    registry.removeNonAutomatableParamListener (this, ParamData::scaleFactor);
}

void HRNqAudioProcessorEditor::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::scaleFactor)
        return;

    setEditorParamValue (nullptr, 0, value);

    const auto scale = juce::jlimit (0.5, 2.0, (double) value);
    setSize (juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale));
}

void HRNqAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (GuiTheme::backgroundColour);
    g.setColour (GuiTheme::labelColour);
    g.setFont (GuiTheme::calibriFontBold().withHeight ((float) getHeight() * 0.2f));
    g.drawText ("QV HRN", getLocalBounds(), juce::Justification::centred);
}
