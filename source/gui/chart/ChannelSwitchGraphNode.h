#pragma once

#include "gui/chart/ChannelGraphNode.h"
#include "gui/chart/GraphSwitchNode.h"

/** Selects the channel of the equaliser that the chart paints and that listens
    to the registry. This build has one channel. */
class ChannelSwitchGraphNode : public GraphSwitchNode
{
public:
    explicit ChannelSwitchGraphNode (HRNqParamsManager& registry);

    /** A channel node is also kept in channels. */
    void addNode (std::unique_ptr<GraphNode> node) override;

    void recalculatePath() override {}

    /** Showing the chart writes "MOUSE DRAG FILTER" 128; the first time it also
        makes channel 0 current, lets its subtree listen and recall every value. */
    void visibilityChanged (bool visible);

    /** The current channel, or null. */
    ChannelGraphNode* getCurrentChannel() const noexcept;

    std::vector<ChannelGraphNode*> channels;    ///< not owned, in the order added
    HRNqParamsManager* paramsManager;
};
