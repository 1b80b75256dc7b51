/*
 * Showing the chart first clears the drag value, then brings the subtree of channel 0 into line
 * with the registry if another index is current.
 */
#include "gui/chart/ChannelSwitchGraphNode.h"

ChannelSwitchGraphNode::ChannelSwitchGraphNode (HRNqParamsManager& registry)
    : paramsManager (&registry)
{
}

void ChannelSwitchGraphNode::addNode (std::unique_ptr<GraphNode> node)
{
    // The cast comes before the move because node is empty afterwards.
    auto* channel = dynamic_cast<ChannelGraphNode*> (node.get());
    GraphSwitchNode::addNode (std::move (node));

    if (channel != nullptr)
        channels.push_back (channel);
}

ChannelGraphNode* ChannelSwitchGraphNode::getCurrentChannel() const noexcept
{
    return currentIndex >= 0 && currentIndex < (int) channels.size() ? channels[(size_t) currentIndex] : nullptr;
}

void ChannelSwitchGraphNode::visibilityChanged (bool visible)
{
    if (! visible)
        return;

    paramsManager->setNonAutomatableParamValue (nullptr, ParamData::mouseDragFilter, (int) ParamData::noHandle);

    if (currentIndex != 0)
    {
        currentIndex = 0;

        // Children other than the first stop listening before the recall, leaving one subtree to
        // react to the registry.
        for (int i = 0; i < children.size(); ++i)
            children[i]->updateListeners (i == 0);

        if (auto* first = children[0])
            first->recallAllParams();

        childGraphChanged (this);
    }

    childGraphChanged (this);
}
