#pragma once

#include <qv_meters/qv_meters.h>

#include "curve/CppDrawFunctions.h"
#include "curve/VarnelStructCPP.h"

#include <array>
#include <atomic>

class HRNqParamsManager;

/**
    The analyser's correction for the connected unit: the negated response of
    the unit's passive equaliser in dB, plus the GAIN setting, one value per FFT
    bin, so that the input spectrum is shown as the unit will shape it away.
    While ENGAGE is off the unit passes the signal untouched and the curve is
    0 dB everywhere.

    The front-panel parameters are mapped onto the network's components through
    the unit's own discrete component values (not the smooth fits the response
    chart uses).

    Threads: the registry calls paramValueChanged on the message thread, which
    only publishes the component values, ENGAGE and GAIN through atomics and
    asks the engine for a recalculation. The two networks belong to the
    analyser's worker, which takes the published values over at the start of
    every recalculation; so the message thread never changes a network the
    worker is evaluating, and the recalculation requested after the last change
    always draws the final setting. Created and deleted on the message thread.
*/
class VHRNq_FilterSpectralPlot : public juce::QvFilterSpectralPlot,
                                 public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** Builds both networks and registers for ENGAGE .. GAIN (ids 0 to 9), taking
        their current values at once. The caller sets fftProcessor and
        plotIndex before installing the plot. */
    explicit VHRNq_FilterSpectralPlot (HRNqParamsManager& registry);

    /** Leaves the registry's lists and releases both networks. */
    ~VHRNq_FilterSpectralPlot() override;

    /** Worker: applies the published setting to the networks and refills the
        curves of channels 0 and 1 in dB. */
    void recalculatePlotGraph (std::vector<juce::MemoryBlock>& curves,
                               std::vector<juce::MemoryBlock>& omegas) override;

    /** Worker: one point per FFT bin (fftSize points) for channels 0 and 1, their
        angular frequencies 2 pi x bin x rate / fftSize; blocks of further
        channels stay empty. Returns fftSize, or 0 for a size or rate below 1. */
    int ploterInit (double newSampleRate, int fftSize, std::vector<juce::MemoryBlock>& curves,
                    std::vector<juce::MemoryBlock>& omegas) override;

    /** Message thread: follows one of ids 0 to 9. */
    void paramValueChanged (int id, float value) override;
    using AutomatableParamListener::paramValueChanged;

    /** Channels the plot corrects; further channels of a set are left as they are. */
    static constexpr int maxChannels = 2;

private:
    /** The components the front panel moves: E0 .. E14. */
    static constexpr int numLeaves = 15;

    void publishComponent (int element, float value) noexcept;
    void applyPublishedComponents() noexcept;

    HRNqParamsManager& registry;

    // Worker side.
    double sampleRate = 44100.0;
    int pointCount = 4096;
    CircuitElement networks[maxChannels][varnelElementCount];
    PassiveGraphData grids[maxChannels];
    std::array<float, numLeaves> appliedComponents;

    // Published by the message thread; NaN until a parameter sets the component.
    std::array<std::atomic<float>, numLeaves> publishedComponents;
    std::atomic<bool> engaged { false };
    std::atomic<float> gainDb { -10000.0f };

    // Message thread: the last value applied for each control, ids 1 (LO BOOST)
    // to 8 (HI CUT KHz): a resistance in ohms, or a choice's frequency in Hz.
    std::array<float, 8> cachedControls;
    float cachedGain = -10000.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRNq_FilterSpectralPlot)
};
