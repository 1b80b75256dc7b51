#pragma once

#include "gui/chart/PassivePartGraphNode.h"

/** The part node of the HI CUT band: its curve and handle follow "HI CUT" and "HI CUT KHz". */
class HiCutPartGraphNode : public PassivePartGraphNode
{
public:
    explicit HiCutPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
