#pragma once

#include "gui/chart/PassivePartGraphNode.h"

/** The part node of the LO CUT band: its curve and handle follow "LO CUT" and "LO Hz". */
class LoCutPartGraphNode : public PassivePartGraphNode
{
public:
    explicit LoCutPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
