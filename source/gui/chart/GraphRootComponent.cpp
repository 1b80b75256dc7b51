#include "gui/chart/GraphRootComponent.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

GraphRootComponent::GraphRootComponent()
    : pump (*this, [this] (double ms) { performAnimation (ms); }, [this] { onAnimationEnd(); })
{
    displayRefresh.attach (*this, [this] { refreshFromDisplay(); });
    setInterceptsMouseClicks (false, false);
}

GraphRootComponent::~GraphRootComponent()
{
    cancelPendingUpdate();
}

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

void GraphRootComponent::childAreaChanged (juce::Rectangle<int> area)
{
    repaint (area);
}

bool GraphRootComponent::deferRefresh (GraphNode&)
{
    if (! batchRunning && ! juce::QvMessageThreadHandOff::isDelivering())
        return false;

    if (! refreshScheduled)
    {
        refreshScheduled = true;

        // Without a window there is no display to wait for: right after the values.
        if (getPeer() == nullptr)
            triggerAsyncUpdate();
    }

    return true;
}

void GraphRootComponent::refreshFromDisplay()
{
    if (refreshScheduled && isShownInWindow())
        runWaitingRefreshes();
}

bool GraphRootComponent::isShownInWindow() const
{
    // Only the flags up to the window, checked on every refresh while a rebuild
    // waits: isShowing() would also ask the window system whether the window is
    // minimised, a round trip each time.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return getPeer() != nullptr;
}

void GraphRootComponent::handleAsyncUpdate()
{
    if (refreshScheduled && getPeer() == nullptr)
        runWaitingRefreshes();
}

void GraphRootComponent::runWaitingRefreshes()
{
    refreshScheduled = false;
    cancelPendingUpdate();
    refreshWaitingPaths();
}

void GraphRootComponent::paint (juce::Graphics& g)
{
    // The display refresh runs the rebuilds before the paint; a paint that
    // comes first (a window shown between two refreshes) must not show old curves.
    if (refreshScheduled)
        runWaitingRefreshes();

    paintGraph (g);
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

        case accessibilityCommand:
            batchRunning = (int) value != bulkIdle;
            break;

        default:
            break;
    }
}
