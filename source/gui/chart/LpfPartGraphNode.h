#pragma once

#include "gui/chart/DigitalFilterPartGraphNode.h"

/** The part node of the digital low-pass filter. */
class LpfPartGraphNode : public DigitalFilterPartGraphNode
{
public:
    explicit LpfPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
