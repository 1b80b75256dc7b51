#pragma once

#include "gui/chart/PassivePartGraphNode.h"

/** The part node of the HI BOOST band: its curve and handle follow "HI BOOST", "HI BOOST
    CURVE" and "HI BOOST KHz". */
class HiBoostPartGraphNode : public PassivePartGraphNode
{
public:
    explicit HiBoostPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
