#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/chart/ChartAnimationPump.h"
#include "gui/chart/GraphColouredNode.h"

/**
    Shows on the chart what the audio path lets through while a band is
    auditioned ("FILTER AUDITION"): the part of the frequency axis that is not
    heard is darkened, with a thin line at each edge of the heard region, fading
    in and out over 250 ms. It lies over the node tree as a component of its own
    that takes no clicks, and animates itself from the display refresh.

      mode          heard region                          darkened      edge offset
      1 HPF         up to HPF FREQUENCY                   above         0
      2 LPF         from LPF FREQUENCY                    below         0
      3, 4 LO       up to the LO Hz frequency             above         width / 7
      5 HI BOOST    around the HI BOOST frequency         both sides    (CURVE / 10 + 1) width / 8
      6 HI CUT      from the HI CUT KHz frequency         below         width / 8
      0 none        the overlay fades out
*/
class AuditionGraphNode : public GraphColouredNode,
                          public juce::Component,
                          public juce::QvParamsManager::AutomatableParamListener,
                          public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** The overlay's colour. */
    static inline const juce::Colour auditionFilterColour { 0xff020202 };

    explicit AuditionGraphNode (HRNqParamsManager& registry);
    ~AuditionGraphNode() override;

    void setChartGainRange (juce::Range<float> range, bool propagate) override;
    void setChartFrequencyRange (juce::Range<float> range, bool propagate) override;

    /** Sizes the overlay, then applies the current audition again. */
    void setGraphSize (int newWidth, int newHeight, bool propagate) override;

    /** Rebuilds the darkened regions (first path) and the edge lines (second path), in pixels. */
    void recalculatePath() override;
    void recallAllParams() override;
    void paintGraph (juce::Graphics& g) override;
    void updateListenersImplementation (bool on) override;
    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;

    /** Fades to shown or hidden when the wanted visibility (isEngaged) changed. */
    void updateGraphAlphaColour() override;
    void applyFilterToGraphData() override {}
    void recalculateNodeHandle() override {}

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    void paint (juce::Graphics& g) override     { paintGraph (g); }
    void resized() override                     { setGraphSize (getWidth(), getHeight(), false); }

    /** Shows the component and (re)starts the 250 ms fade. */
    void startAnimation();

    HRNqParamsManager* paramsManager;
    float lowEdgeFrequency = -1.0f, highEdgeFrequency = -1.0f;     ///< Hz
    bool shadeBelow = false, shadeAbove = false;
    bool isShown = false;
    std::atomic<int> auditionMode { ParamData::auditionNone };
    ChartAnimationPump pump;
    float edgeOffset = 0.0f;        ///< pixels the darkened regions keep from the edges

private:
    void applyMode (int mode);
    void setRegion (float low, float high, float offset);
    float frequencyOfParam (int id) const;
    float hiBoostOffset (float curve) const;
};
