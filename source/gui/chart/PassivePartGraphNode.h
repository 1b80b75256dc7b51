#pragma once

#include "curve/CppDrawFunctions.h"
#include "gui/chart/VHRN_GraphPartNode.h"

/**
    The part node of one band of the unit's passive equaliser. It models the
    whole passive network in a network of its own in which only its band's
    controls follow the parameters (every other knob stays at 0), so its curve
    shows that band alone. It turns its handle's drag messages into parameter
    changes: the frequency goes to the nearest switch position, while the
    curve and the handle follow the dragged frequency itself.
*/
class PassivePartGraphNode : public VHRN_GraphPartNode,
                             public juce::QvParamsManager::AutomatableParamListener,
                             public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    ~PassivePartGraphNode() override;

    void setChartFrequencyRange (juce::Range<float> range, bool propagate) override;

    /** Sizes the curve and its grid, then recalls every parameter. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    /** Reads the band's parameters from the registry and rebuilds. */
    void recallAllParams() override;

    void updateListenersImplementation (bool on) override;

    /** The curve, then the handle's frequency, knob and curve values. */
    void refreshPaths() override;

    void applyFilterToGraphData() override;
    void recalculateNodeHandle() override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Where a vertical line at frequency's column first crosses path, which
        holds a curve in column / dB coordinates; (0, 0) for a path without segments. */
    juce::Point<float> getPointOnCurveForFreq (float frequency, const juce::Path& path) const;

    HRNqParamsManager* paramsManager;
    VarnelStructCPP passiveModel;
    PassiveGraphData passiveGrid;
    juce::MemoryBlock omegaGrid;
    float knobValue = -1.0f, curveValue = -1.0f, frequency = -1.0f;    ///< the band's values as drawn

protected:
    /** What the four passive bands differ in. */
    struct Band
    {
        int knobParamId, curveParamId, freqParamId;     ///< curveParamId -1: none
        int dragMessageId;
        juce::Range<float> freqClamp;                   ///< Hz
        void (VarnelStructCPP::*setKnob) (const float&);
        void (VarnelStructCPP::*setFrequency) (const float&);
        void (VarnelStructCPP::*setCurve) (const float&);
        bool frequencyWrittenFirst;                     ///< order of the parameter writes of a drag message
    };

    PassivePartGraphNode (HRNqParamsManager& registry, int bandBit, juce::Colour colour, const Band& band);

private:
    void rebuildGrid();
    void applyDragMessage (const juce::var& message);
    void writeKnob (float value);
    void writeCurve (float value);
    void writeFrequency (float hz);

    const Band band;
};
