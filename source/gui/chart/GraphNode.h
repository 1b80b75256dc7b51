#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A node of the chart's tree of curves. A node is no component: it paints into
    the graphics context of the tree's root component, and everything happens on
    the message thread.

    A node owns its children, hands ranges, sizes, listening and animation down
    to them, and reports every visible change upwards through childGraphChanged,
    which the root answers with a repaint.

    A value a node draws goes through pathInputsChanged: the node rebuilds at
    once, unless many values are arriving together (a delivery of host values,
    a batch of the registry), in which case it rebuilds once, at the root's next
    display refresh, with the last of them.
*/
class GraphNode
{
public:
    GraphNode() = default;

    /** Deletes the children, the last one first. */
    virtual ~GraphNode();

    /** Takes ownership of node and makes this node its parent; null is ignored. */
    virtual void addNode (std::unique_ptr<GraphNode> node);

    /** Stores the chart's gain range in dB, and hands it to every child when propagate is set. */
    virtual void setChartGainRange (juce::Range<float> range, bool propagate);

    /** Stores the chart's frequency range in Hz, and hands it to every child when propagate is set. */
    virtual void setChartFrequencyRange (juce::Range<float> range, bool propagate);

    /** Stores the graph size in pixels, and hands it to every child when propagate is set. */
    virtual void setGraphSize (int newWidth, int newHeight, bool propagate);

    /** A child's look or paths changed: tells the parent, up to the root. */
    virtual void childGraphChanged (GraphNode* child);

    /** Only this area of the chart (root pixels) changed, when a node knows
        that its change kept to it: tells the parent, up to the root. */
    virtual void childAreaChanged (juce::Rectangle<int> area);

    /** Rebuilds the node's paths from what it knows. */
    virtual void recalculatePath() = 0;

    /** Reads every value the node draws from the registry and rebuilds. */
    virtual void recallAllParams() {}

    /** A value the node draws changed: refreshPaths() now, or at the root's next
        display refresh while the root defers rebuilds. */
    void pathInputsChanged();

    /** Rebuilds the paths and whatever follows them (the node's handle); what
        pathInputsChanged runs, at once or later. */
    virtual void refreshPaths()                         { recalculatePath(); }

    /** Whether the rebuild of node waits for the next display refresh: the root
        decides (and then remembers to run it); any other node asks its parent. */
    virtual bool deferRefresh (GraphNode& node);

    /** Runs the rebuilds that wait, this node's first, then its children's. */
    void refreshWaitingPaths();

    /** Paints the node (and what it shows of its children). */
    virtual void paintGraph (juce::Graphics& g) = 0;

    /** Registers with (true) or leaves (false) the registry's listener lists of this node alone. */
    virtual void updateListenersImplementation (bool /*on*/) {}

    /** Moves every fade by elapsedMs milliseconds; here only handed to the children. */
    virtual void performAnimation (double elapsedMs);

    /** Ends every fade on its target; here only handed to the children. */
    virtual void onAnimationEnd();

    /** This node's listening, then that of every child, in child order. */
    void updateListeners (bool on);

    GraphNode* parent = nullptr;                        ///< not owned; null at the root
    juce::OwnedArray<GraphNode> children;
    juce::Range<float> gainRange { 0.0f, 0.0f };        ///< dB
    juce::Range<float> frequencyRange { 10.0f, 50000.0f };  ///< Hz
    int width = 0, height = 0;                          ///< graph size, pixels
    float scale = 1.0f;                                 ///< GUI scale; the unit of stroke thickness
    bool refreshWaiting = false;                        ///< a deferred refreshPaths() is due

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphNode)
};
