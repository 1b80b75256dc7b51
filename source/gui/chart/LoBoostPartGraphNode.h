#pragma once

#include "gui/chart/PassivePartGraphNode.h"

/** The part node of the LO BOOST band: its curve and handle follow "LO BOOST" and "LO Hz". */
class LoBoostPartGraphNode : public PassivePartGraphNode
{
public:
    explicit LoBoostPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
