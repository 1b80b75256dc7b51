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

    While many values arrive together (a delivery of host values, or a batch
    of the registry marked by "ACCESSIBILITY COMMAND") the nodes' rebuilds
    wait, and each waiting node rebuilds once at the next display refresh,
    before the chart is painted. A chart that is hidden rebuilds when it is
    shown again; one in no window at all, right after the values arrived.
*/
class GraphRootComponent : public GraphNode,
                           public juce::Component,
                           public juce::QvParamsManager::AutomatableParamListener,
                           public juce::QvParamsManager::NonAutomatableParamListener,
                           private juce::AsyncUpdater
{
public:
    GraphRootComponent();
    ~GraphRootComponent() override;

    /** A channel switch also becomes channelSwitch. */
    void addNode (std::unique_ptr<GraphNode> node) override;

    /** Repaints the whole component. */
    void childGraphChanged (GraphNode* child) override;

    /** Repaints that area alone. */
    void childAreaChanged (juce::Rectangle<int> area) override;

    void recalculatePath() override {}

    /** Defers while host values are being delivered or a registry batch runs. */
    bool deferRefresh (GraphNode& node) override;

    /** What the display refresh calls: the waiting rebuilds, if the chart is showing. */
    void refreshFromDisplay();

    /** True while some node's rebuild waits. */
    bool isRefreshWaiting() const noexcept      { return refreshScheduled; }

    void paintGraph (juce::Graphics& g) override;
    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Gives a running fade its full 250 ms again, or starts one. */
    void startAnimation();

    ChannelSwitchGraphNode* channelSwitch = nullptr;    ///< not owned
    ChartAnimationPump pump;

private:
    void handleAsyncUpdate() override;
    void runWaitingRefreshes();

    /** This component and all its parents are visible, in a window: a hidden
        chart keeps its rebuilds waiting until it is shown. */
    bool isShownInWindow() const;

    bool batchRunning = false;          ///< "ACCESSIBILITY COMMAND" holds a batch code
    bool refreshScheduled = false;
    WindowRefreshAttachment displayRefresh;
};
