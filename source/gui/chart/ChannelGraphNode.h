#pragma once

#include "curve/CppDrawFunctions.h"
#include "gui/chart/GraphMainNode.h"
#include "gui/chart/VHRN_GraphPartNode.h"

#include <map>

/**
    The total response of one channel of the equaliser: the digital high-pass
    and low-pass filters times the unit's modelled passive network, drawn over
    the band curves of its six part nodes (its children), with their handles on
    top. The band under the mouse is painted last; while no band is under it,
    the total curve is highlighted. With ENGAGE off the total is flat at 0 dB.

    Every band's value enters the total, so host automation of many parameters
    would recompute it once per value: values that arrive together are drawn
    once, at the next display refresh (see GraphRootComponent).
*/
class ChannelGraphNode : public GraphMainNode,
                         public juce::QvParamsManager::AutomatableParamListener,
                         public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit ChannelGraphNode (HRNqParamsManager& registry);
    ~ChannelGraphNode() override;

    /** A part node is also kept by its band bit and joins the paint order. */
    void addNode (std::unique_ptr<GraphNode> node) override;

    /** Sizes the curve and its grids, then recalls every parameter. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    /** Rebuilds the total curve and has the whole chart repainted. */
    void recalculatePath() override;

    /** Rebuilds the total curve after a value changed and has only the pixels
        it moved through repainted. */
    void refreshPaths() override;

    void recallAllParams() override;

    /** Band curves, then the total curve, then the handles, each in paint order. */
    void paintGraph (juce::Graphics& g) override;

    void updateListenersImplementation (bool on) override;
    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;
    void setNodeHighlighted (bool highlighted) override;
    void setNodeEngaged (bool engaged) override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The total curve in dB, one value per column. */
    const float* getCurve() const noexcept      { return static_cast<const float*> (curveDb.getData()); }

    std::map<int, VHRN_GraphPartNode*> partNodes;   ///< by band bit; owned as children
    std::vector<int> paintOrder;                    ///< band bits, the last painted on top
    HRNqParamsManager* paramsManager;

private:
    void updateTargets();
    int filterState (int engageId, int slopeId) const;
    void applyAllBandsToModel();
    bool rebuildPaths();
    float getStrokeThickness() const noexcept   { return 2.5f * scale; }

    HPFDataCPP hpfData { 10.0f, 0.707f };
    LPFDataCPP lpfData { 10.0f, 0.707f };
    VarnelStructCPP passiveModel;
    FilterGraphDataCPP filterGrid;
    PassiveGraphData passiveGrid;
    juce::MemoryBlock curveDb, omegaGrid, hzGrid;
    bool isEqEngaged = false;

    // The digital filters' response on the grid, kept while their values stay,
    // so a change of the passive bands recomputes only the passive network.
    juce::MemoryBlock digitalGains;
    bool digitalGainsValid = false;
    std::vector<float> drawnCurve;      // the curve in dB as drawn before a refresh

    // The values as last drawn; a change to the same value costs nothing.
    float loBoost = -1.0f, loCut = -1.0f, loFrequency = -1.0f, hiBoost = -1.0f, hiBoostCurve = -1.0f,
          hiBoostFrequency = -1.0f, hiCut = -1.0f, hiCutFrequency = -1.0f, hpfFrequency = -1.0f;
    int hpfState = 0;
    float lpfFrequency = -1.0f;
    int lpfState = 0;
};
