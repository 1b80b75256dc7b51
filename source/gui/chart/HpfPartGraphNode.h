#pragma once

#include "gui/chart/DigitalFilterPartGraphNode.h"

/** The part node of the digital high-pass filter. */
class HpfPartGraphNode : public DigitalFilterPartGraphNode
{
public:
    explicit HpfPartGraphNode (HRNqParamsManager& registry);

    void defineHandle() override;
};
