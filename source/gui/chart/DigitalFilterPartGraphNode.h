#pragma once

#include "curve/CppDrawFunctions.h"
#include "gui/chart/VHRN_GraphPartNode.h"

/**
    The part node of one of the plug-in's digital filters (HPF, LPF): draws the
    filter's magnitude response with the slope last switched on, also while the
    filter is off (it then only fades to the bypassed look), keeps its handle on
    the 0 dB row at the cutoff's column and turns the handle's drag messages
    into frequency changes, limited to the frequency parameter's range.
*/
class DigitalFilterPartGraphNode : public VHRN_GraphPartNode,
                                   public juce::QvParamsManager::AutomatableParamListener,
                                   public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    ~DigitalFilterPartGraphNode() override;

    /** Sizes the curve and its grid, then recalls every parameter. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    void recallAllParams() override;
    void updateListenersImplementation (bool on) override;

    /** The curve, then the handle's frequency. */
    void refreshPaths() override;

    void applyFilterToGraphData() override;
    void recalculateNodeHandle() override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    HRNqParamsManager* paramsManager;
    FilterGraphDataCPP filterGrid;
    juce::MemoryBlock hzGrid;
    float frequency = -1.0f;        ///< Hz, as drawn
    int filterState = 0;            ///< 0 off, 1 on at 12 dB/oct, 2 on at 24 dB/oct
    int drawnSlopeState = 1;        ///< the last filter state that was not off

protected:
    /** What the two digital bands differ in. */
    struct Band
    {
        int freqParamId, engageParamId, slopeParamId, dragMessageId;
        bool isHighPass;
    };

    DigitalFilterPartGraphNode (HRNqParamsManager& registry, int bandBit, juce::Colour colour, const Band& band);

private:
    int stateFromRegistry() const;
    bool isFilterEngaged (float engageValue) const;
    void applyDragMessage (const juce::var& message);

    const Band band;
};
