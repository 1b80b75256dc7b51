#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/chart/ChannelSwitchGraphNode.h"
#include "gui/chart/ChartAnimationPump.h"

/**
    The component at the root of the chart's node tree: it paints the whole
    tree, repaints when any node changes, sizes the tree with itself, and runs
    the tree's fades from the display refresh for 250 ms after the last change
    of ENGAGE, "HPF ENGAGE", "LPF ENGAGE", "MOUSE OVER EDITOR", "MOUSE OVER
    FILTER" or "MOUSE DRAG FILTER".
    It takes no clicks; the handles' value boxes are its children.
*/
class GraphRootComponent : public GraphNode,
                           public juce::Component,
                           public juce::QvParamsManager::AutomatableParamListener,
                           public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    GraphRootComponent();
    ~GraphRootComponent() override;

    /** A channel switch also becomes channelSwitch. */
    void addNode (std::unique_ptr<GraphNode> node) override;

    /** Repaints the whole component. */
    void childGraphChanged (GraphNode* child) override;

    void recalculatePath() override {}
    void paintGraph (juce::Graphics& g) override;
    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override     { paintGraph (g); }

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Gives a running fade its full 250 ms again, or starts one. */
    void startAnimation();

    ChannelSwitchGraphNode* channelSwitch = nullptr;    ///< not owned
    ChartAnimationPump pump;
};
