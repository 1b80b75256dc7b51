#pragma once

#include <qv_core/qv_core.h>
#include "core/ParamData.h"

class HRNqParamsManager;

/**
    Watches every automatable id to keep undo steps. It is registered silently on
    all ids while the processor is built and leaves them when the registry goes.
*/
class HRNqUndoManager : public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit HRNqUndoManager (HRNqParamsManager& registry) : owner (registry) {}

    /** The values of the entry that undo would return to, one per automatable id. */
    float currentEntry[ParamData::numParams] {};

private:
    HRNqParamsManager& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqUndoManager)
};
