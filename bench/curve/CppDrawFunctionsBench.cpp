/*
 * Times the computation of the chart's response curves and of the model changes that precede it,
 * without any drawing. Each benchmark builds its grids and models outside the timed loop; the
 * curve benchmarks then reset the gains to 1 and let the apply functions work on them in place. A
 * curve's two grid records point at the same gain buffer, so digital filters and passive network
 * can be stacked on one curve by calling them in turn after a single reset.
 */
#include <benchmark/benchmark.h>

#include "curve/CppDrawFunctions.h"

#include <cmath>
#include <vector>

namespace
{
/** The chart's widest curve: one point per column of a 2664-pixel chart,
    logarithmic from 10 Hz to 35 kHz, with the digital sections drawn at 88.2 kHz. */
constexpr int pointCount = 2664;
// fmax stays below half of chartSampleRate (44.1 kHz), so no grid point reaches the Nyquist
// frequency of the digital sections.
constexpr double fmin = 10.0, fmax = 35000.0, chartSampleRate = 88200.0;

/** The buffers and grid records of one chart curve. */
struct Curve
{
    // The vectors get their full size here, before the body stores their data pointers in the
    // grids; resizing one later could leave those pointers dangling.
    Curve() : gains (pointCount, 1.0f), hz (pointCount), omega (pointCount)
    {
        for (int i = 0; i < pointCount; ++i)
        {
            // Equal steps in log10: i = 0 gives 10 Hz, i = 1332 the geometric middle of about 592
            // Hz. Dividing by pointCount rather than pointCount - 1 ends the grid one step short
            // of fmax, at about 34,893 Hz.
            const double f = fmin * std::pow (10.0, i * (std::log10 (fmax) - std::log10 (fmin)) / pointCount);
            hz[(size_t) i] = (float) f;
            // The passive grid takes angular frequency, the filter grid plain Hz: the first point
            // is 10 in hz and about 62.8 rad/s here.
            omega[(size_t) i] = (float) (juce::MathConstants<double>::twoPi * f);
        }

        filterGrid = { { (float) fmin, (float) fmax }, pointCount, gains.data(), hz.data(), chartSampleRate };
        passiveGrid = { { (int) fmin, (int) fmax }, pointCount, gains.data(), omega.data() };
    }

    // A copied grid would still point into the source's vectors, so copying is ruled out; this
    // also suppresses the implicit moves.
    Curve (const Curve&) = delete;
    Curve& operator= (const Curve&) = delete;

    void resetGains() { std::fill (gains.begin(), gains.end(), 1.0f); }

    std::vector<float> gains, hz, omega;
    FilterGraphDataCPP filterGrid;
    PassiveGraphData passiveGrid;
};

VarnelStructCPP builtModel()
{
    VarnelStructCPP v;
    initializeVarnel (&v);
    return v;
}

/** Alternates between two positions so that every iteration is a real change. */
float alternate (int iteration, float a, float b) { return (iteration & 1) != 0 ? a : b; }

void BM_PassiveResponse (benchmark::State& state)
{
    Curve curve;
    auto model = builtModel();
    model.setHiBoost (6.0f);

    for (auto _ : state)
    {
        // Without the reset each pass would build on the previous result. It lies inside the loop,
        // so its fill is part of the measured time.
        curve.resetGains();
        applyVarnelToGraphData (&curve.passiveGrid, &model);
        benchmark::DoNotOptimize (curve.gains.data());
    }

    state.SetItemsProcessed (state.iterations() * pointCount);
}

void BM_HighPassResponse24dB (benchmark::State& state)
{
    Curve curve;
    HPFDataCPP hpf { 120.0f, 0.707f };

    for (auto _ : state)
    {
        curve.resetGains();
        applyHpfToGraphDataCPP (&curve.filterGrid, &hpf, 1);
        benchmark::DoNotOptimize (curve.gains.data());
    }

    state.SetItemsProcessed (state.iterations() * pointCount);
}

void BM_LowPassResponse24dB (benchmark::State& state)
{
    Curve curve;
    LPFDataCPP lpf { 8000.0f, 0.707f };

    for (auto _ : state)
    {
        curve.resetGains();
        applyLpfToGraphDataCPP (&curve.filterGrid, &lpf, 1);
        benchmark::DoNotOptimize (curve.gains.data());
    }

    state.SetItemsProcessed (state.iterations() * pointCount);
}

/** One settings change of each band, then every curve of the chart recomputed:
    the total (high-pass, low-pass and passive network multiplied), the four
    passive bands each on its own model, and the two digital bands. The argument
    says whether the chart's conversion of every point to dB is included. */
void BM_AllSevenChartCurves (benchmark::State& state)
{
    const bool withDecibels = state.range (0) != 0;
    Curve total, loBoostCurve, loCutCurve, hiBoostCurve, hiCutCurve, hpfCurve, lpfCurve;
    // One model per passive band, plus one that receives all four bands' changes for the total.
    auto totalModel = builtModel(), loBoostModel = builtModel(), loCutModel = builtModel(),
         hiBoostModel = builtModel(), hiCutModel = builtModel();
    HPFDataCPP hpf { 40.0f, 0.707f };
    LPFDataCPP lpf { 12000.0f, 0.707f };
    int iteration = 0;

    for (auto _ : state)
    {
        // Counting up first makes the first pass odd, so it takes the first value of each pair:
        // knob 6.5, then 3.5, then 6.5 again.
        ++iteration;
        const float knob = alternate (iteration, 6.5f, 3.5f);

        for (auto* model : { &totalModel, &loBoostModel })  model->setLoBoost (knob);
        for (auto* model : { &totalModel, &loCutModel })    model->setLoCut (knob);
        for (auto* model : { &totalModel, &hiBoostModel })  model->setHiBoost (knob);
        for (auto* model : { &totalModel, &hiCutModel })    model->setHiCut (knob);
        hpf.frequency = alternate (iteration, 40.0f, 60.0f);
        lpf.frequency = alternate (iteration, 12000.0f, 10000.0f);

        // One reset, then three responses on the same gains: a reset between them would discard
        // the earlier factors.
        total.resetGains();
        applyHpfToGraphDataCPP (&total.filterGrid, &hpf, 1);
        applyLpfToGraphDataCPP (&total.filterGrid, &lpf, 1);
        applyVarnelToGraphData (&total.passiveGrid, &totalModel);

        const std::pair<Curve*, VarnelStructCPP*> passiveBands[] = {
            { &loBoostCurve, &loBoostModel }, { &loCutCurve, &loCutModel },
            { &hiBoostCurve, &hiBoostModel }, { &hiCutCurve, &hiCutModel }
        };

        for (auto [curve, model] : passiveBands)
        {
            curve->resetGains();
            applyVarnelToGraphData (&curve->passiveGrid, model);
        }

        hpfCurve.resetGains();
        applyHpfToGraphDataCPP (&hpfCurve.filterGrid, &hpf, 1);
        lpfCurve.resetGains();
        applyLpfToGraphDataCPP (&lpfCurve.filterGrid, &lpf, 1);

        for (auto* curve : { &total, &loBoostCurve, &loCutCurve, &hiBoostCurve, &hiCutCurve, &hpfCurve, &lpfCurve })
        {
            // Converts in place (gain 1 becomes 0 dB, 0.5 about -6 dB), so the gains are linear
            // again only after the next pass's reset.
            if (withDecibels)
                for (auto& g : curve->gains)
                    g = juce::Decibels::gainToDecibels (g);

            benchmark::DoNotOptimize (curve->gains.data());
        }
    }

    // Counts 7 x 2664 = 18,648 points per pass; a point of the total counts once although three
    // responses go into it.
    state.SetItemsProcessed (state.iterations() * pointCount * 7);
}

/** The band setters alone: one change of every band control. */
void BM_SettingsChangeOfEachBand (benchmark::State& state)
{
    auto model = builtModel();
    int iteration = 0;

    for (auto _ : state)
    {
        ++iteration;
        const float knob = alternate (iteration, 6.5f, 3.5f);
        // Both frequencies and knobs alternate, so within the loop no setter gets the same value
        // twice in a row.
        model.setLoFreq (alternate (iteration, 60.0f, 20.0f));
        model.setLoBoost (knob);
        model.setLoCut (knob);
        model.setHiBoostFreq (alternate (iteration, 8000.0f, 3000.0f));
        model.setHiBoost (knob);
        model.setHiBoostCurve (knob);
        model.setHiCutFreq (alternate (iteration, 10000.0f, 5000.0f));
        model.setHiCut (knob);
        benchmark::DoNotOptimize (model.network[varnelTopBranch].num);
    }
}
} // namespace

BENCHMARK (BM_PassiveResponse)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HighPassResponse24dB)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LowPassResponse24dB)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SettingsChangeOfEachBand)->Unit (benchmark::kMicrosecond);
// The two arguments run the same curves, so the difference between their times is the cost of the
// dB conversion.
BENCHMARK (BM_AllSevenChartCurves)->ArgName ("withDecibels")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
