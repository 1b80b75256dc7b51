#pragma once

#include "gui/chart/GraphNode.h"

/** A node that paints only one of its children, the current one. */
class GraphSwitchNode : public GraphNode
{
public:
    /** Paints the child at currentIndex; nothing when it is out of range. */
    void paintGraph (juce::Graphics& g) override;

    int currentIndex = -1;      ///< -1: none
};
