#pragma once

#include "gui/chart/AuditionGraphNode.h"
#include "gui/chart/GraphRootComponent.h"

/**
    The EQ chart: the node tree's root component with the audition overlay
    above it. The handles are no components; the panel takes every mouse event
    of the chart, finds the handle nearest to the mouse and hands presses,
    drags, releases, double-clicks and wheel steps to it. It publishes the band
    under the mouse ("MOUSE OVER FILTER", "MOUSE OVER PARAM"), the pressed band
    ("MOUSE DRAG FILTER"), the cursor position ("CHART CURSOR XY COORD") and
    whether the mouse is over the chart ("MOUSE OVER CHART").

    The panel stands alone: its owner lays it out and sets its axes once, after
    construction (the chart uses 10 … 35000 Hz and -20 … +20 dB). While a line
    of a value box is being typed into, the panel ignores the mouse.
*/
class ChartPanel : public juce::Component
{
public:
    /** The chart on registry; fades run on clock (the system's by default). */
    explicit ChartPanel (HRNqParamsManager& registry, ChartAnimationPump::Clock clock = {});

    /** Ends a drag that is still open, as releasing the mouse would, then
        leaves the registry. */
    ~ChartPanel() override;

    /** The frequency axis in Hz, shared by the tree and the overlay. */
    void setChartFrequencyRange (juce::Range<float> range);

    /** The gain axis in dB, shared by the tree and the overlay. */
    void setChartGainRange (juce::Range<float> range);

    /** The handle of a band of the current channel, or null. */
    ChartHandle* getHandle (int band) const;

    /** The current channel node, or null. */
    ChannelGraphNode* getChannel() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

    /** "MOUSE OVER PARAM" bits of a band's front-panel parameters. */
    static int parameterBitsOf (int band) noexcept;

    //==============================================================================
    HRNqParamsManager* paramsManager;
    int hoveredBand = -1;       ///< the band last published as "MOUSE OVER FILTER"; 128 none
    GraphRootComponent root;
    std::unique_ptr<AuditionGraphNode> auditionNode;

private:
    bool isValueBoxBeingEdited() const;
    void writeCursor (const juce::MouseEvent&);
    void endDrag (ChartHandle&);
    ChartHandle* findDraggedHandle() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartPanel)
};
