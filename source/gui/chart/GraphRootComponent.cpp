#include "gui/chart/GraphRootComponent.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

GraphRootComponent::GraphRootComponent()
    : pump (*this, [this] (double ms) { performAnimation (ms); }, [this] { onAnimationEnd(); })
{
    setInterceptsMouseClicks (false, false);
}

GraphRootComponent::~GraphRootComponent() = default;

void GraphRootComponent::addNode (std::unique_ptr<GraphNode> node)
{
    auto* channels = dynamic_cast<ChannelSwitchGraphNode*> (node.get());
    GraphNode::addNode (std::move (node));

    if (channels != nullptr)
        channelSwitch = channels;
}

void GraphRootComponent::childGraphChanged (GraphNode*)
{
    repaint();
}

void GraphRootComponent::paintGraph (juce::Graphics& g)
{
    for (auto* child : children)
        child->paintGraph (g);
}

void GraphRootComponent::performAnimation (double elapsedMs)
{
    GraphNode::performAnimation (elapsedMs);
}

void GraphRootComponent::onAnimationEnd()
{
    GraphNode::onAnimationEnd();
}

void GraphRootComponent::startAnimation()
{
    pump.start();
}

//==============================================================================
void GraphRootComponent::visibilityChanged()
{
    if (channelSwitch != nullptr)
        channelSwitch->visibilityChanged (isVisible());
}

void GraphRootComponent::resized()
{
    setGraphSize (getWidth(), getHeight(), true);
    repaint();
}

void GraphRootComponent::paramValueChanged (int id, float)
{
    // The digital bands fade to their look whatever switched them: the mouse,
    // a typed slope, the host, a snapshot, a preset or undo.
    if (id == engage || id == hpfEngage || id == lpfEngage)
        startAnimation();
}

void GraphRootComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case scaleFactor:
            scale = ChartGeometry::scaleFrom (value, scale);

            if (getWidth() >= 1 && getHeight() >= 1)
                resized();

            break;

        case mouseOverEditor:
        case mouseOverFilter:
        case mouseDragFilter:
            startAnimation();
            break;

        default:
            break;
    }
}
