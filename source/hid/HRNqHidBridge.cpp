#include "hid/HRNqHidBridge.h"

HRNqHidBridge::HRNqHidBridge (HRNqPluginInstance& owner, HRNqParamsManager& params)
    : processor (owner), registry (params)
{
    juce::ignoreUnused (processor, registry);
}

HRNqHidBridge::~HRNqHidBridge() = default;
