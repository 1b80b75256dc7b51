#pragma once

#include <qv_core/qv_core.h>

class HRNqPluginInstance;
class HRNqParamsManager;

/** The plug-in window. Until the front panel exists it is a plain, scalable panel
    that already keeps the GUI scale as its editor-side value 0. */
class HRNqAudioProcessorEditor : public juce::QvPluginEditor,
                                 private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    HRNqAudioProcessorEditor (HRNqPluginInstance& processor, HRNqParamsManager& registry);
    ~HRNqAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    HRNqParamsManager& registry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqAudioProcessorEditor)
};
