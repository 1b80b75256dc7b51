/*
 * Passes settings, animation and listening down the tree, and change reports and deferral
 * questions up through parent. A changed value enters at pathInputsChanged, which either rebuilds
 * at once or marks the node; refreshWaitingPaths later walks the tree and runs the marked
 * rebuilds.
 */
#include "gui/chart/GraphNode.h"

GraphNode::~GraphNode()
{
    // Runs after the derived destructors, so a child deleted here finds only a plain GraphNode
    // behind its parent pointer.
    children.clear (true);
}

void GraphNode::addNode (std::unique_ptr<GraphNode> node)
{
    if (node == nullptr)
        return;

    node->parent = this;
    children.add (node.release());
}

void GraphNode::setChartGainRange (juce::Range<float> range, bool propagate)
{
    gainRange = range;

    if (propagate)
        for (auto* child : children)
            child->setChartGainRange (range, true);
}

void GraphNode::setChartFrequencyRange (juce::Range<float> range, bool propagate)
{
    frequencyRange = range;

    if (propagate)
        for (auto* child : children)
            child->setChartFrequencyRange (range, true);
}

void GraphNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    width = newWidth;
    height = newHeight;

    if (propagate)
        for (auto* child : children)
            child->setGraphSize (newWidth, newHeight, true);
}

void GraphNode::childGraphChanged (GraphNode*)
{
    if (parent != nullptr)
        parent->childGraphChanged (this);
}

void GraphNode::pathInputsChanged()
{
    // The question climbs to the root; a node without a parent gets false and rebuilds at once.
    if (deferRefresh (*this))
    {
        refreshWaiting = true;
        return;
    }

    // An immediate rebuild already uses the newest values, so an older waiting one is dropped.
    refreshWaiting = false;
    refreshPaths();
}

void GraphNode::childAreaChanged (juce::Rectangle<int> area)
{
    if (parent != nullptr)
        parent->childAreaChanged (area);
}

bool GraphNode::deferRefresh (GraphNode& node)
{
    return parent != nullptr && parent->deferRefresh (node);
}

void GraphNode::refreshWaitingPaths()
{
    if (refreshWaiting)
    {
        // Cleared first, so that a change raised during the rebuild can mark the node again.
        refreshWaiting = false;
        refreshPaths();
    }

    // Children are visited even if this node was not waiting, since each carries its own mark.
    for (auto* child : children)
        child->refreshWaitingPaths();
}

void GraphNode::performAnimation (double elapsedMs)
{
    for (auto* child : children)
        child->performAnimation (elapsedMs);
}

void GraphNode::onAnimationEnd()
{
    for (auto* child : children)
        child->onAnimationEnd();
}

void GraphNode::updateListeners (bool on)
{
    updateListenersImplementation (on);

    for (auto* child : children)
        child->updateListeners (on);
}
