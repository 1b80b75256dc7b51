/*
 * Compares the computed response curves with independent formulas, in decibels: the passive
 * network with referenceResponse, the high-pass and low-pass filters with bilinearMagnitude. The
 * functions under test multiply into the gains they are given, so a grid has to start at 1 to
 * yield a plain response, and several calls on one grid yield the product. PassiveGrid carries
 * angular frequencies for the network, while FilterGrid carries Hz and a sample rate for the
 * filters. Empty grids and null arguments must leave the gains unchanged.
 */
#include "CurveTestHelpers.h"
#include "PassiveNetworkReference.h"

using namespace curvetest;

namespace
{
using qvtest::referenceResponse;

std::vector<Settings> settingsTable()
{
    std::vector<Settings> table;
    const float positions[] = { 0.0f, 5.0f, 8.0f, 10.0f };

    // Each knob alone at its extremes and middle.
    for (auto knob : { &Settings::loBoost, &Settings::loCut, &Settings::hiBoost, &Settings::hiBoostCurve, &Settings::hiCut })
        for (const auto x : positions)
        {
            // The other knobs keep their defaults of 0, so a mismatch points at one knob.
            Settings s;
            s.*knob = x;
            table.push_back (s);
        }

    // Every frequency choice with its band working.
    for (const auto f : { 20.0f, 30.0f, 60.0f, 100.0f })
        for (const auto x : { 5.0f, 10.0f })
        {
            Settings s;
            s.loFrequency = f;
            s.loBoost = x;
            // Boost and cut share the chosen frequency: x = 5 sets both to 5, x = 10 gives full
            // boost without cut.
            s.loCut = 10.0f - x;
            table.push_back (s);
        }

    for (const auto f : { 3000.0f, 4000.0f, 5000.0f, 6000.0f, 8000.0f, 10000.0f, 12000.0f, 16000.0f, 20000.0f, 28000.0f })
        for (const auto curve : { 0.0f, 5.0f, 10.0f })
        {
            Settings s;
            s.hiBoostFrequency = f;
            s.hiBoost = 10.0f;
            s.hiBoostCurve = curve;
            table.push_back (s);
        }

    for (const auto f : { 5000.0f, 10000.0f, 20000.0f })
        for (const auto x : { 5.0f, 10.0f })
        {
            Settings s;
            s.hiCutFrequency = f;
            s.hiCut = x;
            table.push_back (s);
        }

    // Everything at once.
    for (const auto x : { 5.0f, 10.0f })
        table.push_back ({ 100.0f, x, x, 28000.0f, x, x, 20000.0f, x });

    // The values fill Settings in the order its members are declared, so reordering them there
    // would change this case without an error. Here the low boost and the high cut are full while
    // the high boost is off with its curve at 10.
    table.push_back ({ 30.0f, 10.0f, 0.0f, 3000.0f, 0.0f, 10.0f, 5000.0f, 10.0f });
    return table;
}

/** |H| of a second-order section from the bilinear transform with the cutoff
    pre-warped: s = j tan(pi f / fs) / tan(pi fc / fs). */
double bilinearMagnitude (bool highPass, double f, double fc, double q, double fs)
{
    // w is the frequency relative to the cutoff after warping, 1 at f = fc for every sample rate.
    // Both frequencies must lie below fs / 2, where the tangent runs off to infinity.
    const double w = std::tan (juce::MathConstants<double>::pi * f / fs) / std::tan (juce::MathConstants<double>::pi * fc / fs);
    // The magnitude of 1 - w^2 + j w / q. At w = 1 only 1 / q is left, so either filter has a gain
    // of q at its cutoff.
    const double denominator = std::sqrt ((1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q));
    return (highPass ? w * w : 1.0) / denominator;
}

/** A grid of gains of 1 for the digital-style responses. */
struct FilterGrid
{
    FilterGrid (const std::vector<float>& hz, double sampleRate)
        : frequencies (hz), gains (hz.size(), 1.0f)
    {
        data.count = (int) hz.size();
        data.gain = gains.data();
        data.frequency = frequencies.data();
        data.sampleRate = sampleRate;
    }

    // data points into the vectors of this object; a copied data would still point into those of
    // the source.
    FilterGrid (const FilterGrid&) = delete;
    FilterGrid& operator= (const FilterGrid&) = delete;

    std::vector<float> frequencies, gains;
    FilterGraphDataCPP data;
};
} // namespace

//==============================================================================
TEST (PassiveResponse, MatchesTheImpedancesComputedDirectly)
{
    PassiveGrid grid (logFrequencies (10.0, 40000.0, 300));

    for (const auto& settings : settingsTable())
    {
        SCOPED_TRACE (::testing::Message() << "LO " << settings.loFrequency << " Hz boost " << settings.loBoost
                                           << " cut " << settings.loCut << ", HI BOOST " << settings.hiBoostFrequency
                                           << " Hz " << settings.hiBoost << " curve " << settings.hiBoostCurve
                                           << ", HI CUT " << settings.hiCutFrequency << " Hz " << settings.hiCut);
        VarnelStructCPP v;
        initializeVarnel (&v);
        settings.applyTo (v);

        // The grid is reused for every setting, and the response multiplies into it, so the
        // product of the earlier settings has to be cleared first.
        std::fill (grid.gains.begin(), grid.gains.end(), 1.0f);
        applyVarnelToGraphData (&grid.data, &v);

        double worst = 0.0;
        size_t worstPoint = 0;

        for (size_t i = 0; i < grid.gains.size(); ++i)
        {
            const double error = std::abs (toDb (grid.gains[i]) - toDb (referenceResponse (v.network, grid.omega[i])));

            if (! (error <= worst))
            {
                worst = error;
                worstPoint = i;
            }
        }

        // The grid holds radians per second; dividing by two pi reports the point in Hz.
        EXPECT_LT (worst, 0.01) << "at " << grid.omega[worstPoint] / juce::MathConstants<double>::twoPi << " Hz";
    }
}

TEST (PassiveResponse, FlatSettingIsCloseToUnity)
{
    VarnelStructCPP v;
    initializeVarnel (&v);
    PassiveGrid grid ({ 20.0f, 1000.0f, 20000.0f });
    applyVarnelToGraphData (&grid.data, &v);

    // Even with the knobs at 0 the network loses a little: 0.99749 is about -0.022 dB.
    EXPECT_NEAR (grid.gains[0], 0.99749f, 2e-5f);
    EXPECT_NEAR (grid.gains[1], 0.99749f, 2e-5f);
    EXPECT_NEAR (grid.gains[2], 0.99748f, 2e-5f);
}

TEST (PassiveResponse, MultipliesIntoTheGains)
{
    VarnelStructCPP v;
    initializeVarnel (&v);
    v.setHiBoost (10.0f);
    v.setLoCut (10.0f);

    PassiveGrid once (logFrequencies (20.0, 20000.0, 50)), twice (logFrequencies (20.0, 20000.0, 50));
    applyVarnelToGraphData (&once.data, &v);
    applyVarnelToGraphData (&twice.data, &v);
    applyVarnelToGraphData (&twice.data, &v);

    // Two passes from a gain of 1 give the square of one pass; the tolerance scales with that
    // square, so strongly cut points are checked as closely as the others.
    for (size_t i = 0; i < once.gains.size(); ++i)
        EXPECT_NEAR (twice.gains[i], once.gains[i] * once.gains[i], 1e-6f * once.gains[i] * once.gains[i]);

    // A zero gain stays zero; an empty or missing grid is left alone.
    once.gains[3] = 0.0f;
    applyVarnelToGraphData (&once.data, &v);
    EXPECT_EQ (once.gains[3], 0.0f);

    const auto before = once.gains;
    once.data.count = 0;
    applyVarnelToGraphData (&once.data, &v);
    once.data.count = -4;
    applyVarnelToGraphData (&once.data, &v);
    applyVarnelToGraphData (nullptr, &v);
    // The cast picks the overload that takes the network elements; a bare nullptr would fit both.
    applyVarnelToGraphData (&once.data, static_cast<CircuitElement*> (nullptr));
    EXPECT_EQ (once.gains, before);
}

//==============================================================================
TEST (DigitalFilterResponse, MatchesTheBilinearFormula)
{
    struct Case
    {
        bool highPass;
        float cutoff, q;
        double sampleRate;
        int slope, stages;
    };

    // stages is the number of identical sections expected for a slope: one more than the slope, so
    // 0 gives 1 and 2 gives 3, but at least 1, as the slope of -1 shows.
    const Case cases[] = {
        { true,  20.0f,    0.707f, 88200.0, 0, 1 },
        { true,  100.0f,   0.707f, 88200.0, 1, 2 },
        { true,  250.0f,   0.707f, 88200.0, 1, 2 },
        { true,  250.0f,   0.707f, 88200.0, -1, 1 },   // never fewer than one stage
        { true,  1000.0f,  2.0f,   48000.0, 0, 1 },
        { false, 1000.0f,  0.707f, 88200.0, 0, 1 },
        { false, 5000.0f,  0.707f, 88200.0, 1, 2 },
        { false, 20000.0f, 0.707f, 88200.0, 1, 2 },
        { false, 20000.0f, 0.707f, 44100.0, 0, 1 },
        { false, 8000.0f,  0.5f,   96000.0, 2, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << (c.highPass ? "high-pass " : "low-pass ") << c.cutoff << " Hz Q " << c.q
                                           << " at " << c.sampleRate << " slope " << c.slope);
        // Ending at 0.45 of the sample rate keeps the grid below half of it. At 44100 Hz the last
        // point is 19845 Hz, just under that case's cutoff of 20000 Hz.
        FilterGrid grid (logFrequencies (10.0, 0.45 * c.sampleRate, 400), c.sampleRate);

        if (c.highPass)
        {
            HPFDataCPP hpf { c.cutoff, c.q };
            applyHpfToGraphDataCPP (&grid.data, &hpf, c.slope);
        }
        else
        {
            LPFDataCPP lpf { c.cutoff, c.q };
            applyLpfToGraphDataCPP (&grid.data, &lpf, c.slope);
        }

        for (size_t i = 0; i < grid.gains.size(); ++i)
        {
            // Sections in a row multiply, hence the power: with q 0.707, two stages are about 6.02
            // dB down at the cutoff, where one is 3.01 dB down.
            const double expected = std::pow (bilinearMagnitude (c.highPass, grid.frequencies[i], c.cutoff, c.q, c.sampleRate), c.stages);
            EXPECT_NEAR (toDb (grid.gains[i]), toDb (expected), 1e-3) << "at " << grid.frequencies[i] << " Hz";
        }
    }
}

TEST (DigitalFilterResponse, FiltersMultiplyIntoOneCurve)
{
    // The chart's total curve: high-pass, low-pass and the passive network on one grid.
    const auto hz = logFrequencies (10.0, 35000.0, 200);
    FilterGrid grid (hz, 88200.0);
    HPFDataCPP hpf { 80.0f, 0.707f };
    LPFDataCPP lpf { 12000.0f, 0.707f };
    applyHpfToGraphDataCPP (&grid.data, &hpf, 1);
    applyLpfToGraphDataCPP (&grid.data, &lpf, 0);

    VarnelStructCPP v;
    initializeVarnel (&v);
    v.setLoBoost (7.0f);
    PassiveGrid passive (hz);
    // Redirects the passive response into the gains the filters have already shaped. Both grids
    // are built from hz, so the lengths match and index i means the same frequency in each.
    passive.data.gain = grid.gains.data();
    applyVarnelToGraphData (&passive.data, &v);

    for (size_t i = 0; i < hz.size(); ++i)
    {
        // Slope 1 above means two high-pass stages, hence the square; the low-pass with slope 0
        // counts once.
        const double expected = std::pow (bilinearMagnitude (true, hz[i], 80.0, 0.707, 88200.0), 2)
                              * bilinearMagnitude (false, hz[i], 12000.0, 0.707, 88200.0)
                              * referenceResponse (v.network, passive.omega[i]);
        EXPECT_NEAR (toDb (grid.gains[i]), toDb (expected), 0.01) << "at " << hz[i] << " Hz";
    }
}

TEST (DigitalFilterResponse, HighPassIsThreeDecibelsDownAtItsCutoff)
{
    FilterGrid grid ({ 1000.0f }, 88200.0);
    HPFDataCPP hpf { 1000.0f, 0.707f };
    applyHpfToGraphDataCPP (&grid.data, &hpf, 0);
    // At the cutoff the gain equals q, whatever the sample rate.
    EXPECT_NEAR (grid.gains[0], 0.707f, 1e-3f);
}

TEST (DigitalFilterResponse, EmptyOrMissingGridIsLeftAlone)
{
    FilterGrid grid ({ 100.0f, 1000.0f }, 88200.0);
    HPFDataCPP hpf { 250.0f, 0.707f };
    LPFDataCPP lpf { 1000.0f, 0.707f };

    grid.data.count = 0;
    applyHpfToGraphDataCPP (&grid.data, &hpf, 1);
    applyLpfToGraphDataCPP (&grid.data, &lpf, 1);
    // The count is restored so that the missing filter is the only reason left to do nothing. The
    // frequencies are removed last, because the calls before that need an otherwise complete grid.
    grid.data.count = 2;
    applyHpfToGraphDataCPP (&grid.data, nullptr, 0);
    applyLpfToGraphDataCPP (&grid.data, nullptr, 0);
    applyHpfToGraphDataCPP (nullptr, &hpf, 0);
    grid.data.frequency = nullptr;
    applyLpfToGraphDataCPP (&grid.data, &lpf, 0);

    EXPECT_EQ (grid.gains, std::vector<float> (2, 1.0f));
}
