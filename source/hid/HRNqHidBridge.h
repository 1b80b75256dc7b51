#pragma once

#include <juce_core/juce_core.h>

class HRNqPluginInstance;
class HRNqParamsManager;

/** One plug-in instance's link to the unit it claims; attached to no unit until it claims one. */
class HRNqHidBridge
{
public:
    HRNqHidBridge (HRNqPluginInstance& processor, HRNqParamsManager& registry);
    ~HRNqHidBridge();

private:
    HRNqPluginInstance& processor;
    HRNqParamsManager& registry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqHidBridge)
};
