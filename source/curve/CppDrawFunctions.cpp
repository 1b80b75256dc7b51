/*
 * Multiplies frequency responses into the gain arrays of graph grids. The high-pass and low-pass
 * functions design a JUCE IIR filter and hand it to applyFilterToGraphCPP, which evaluates it at
 * each grid frequency; the network function treats two branch impedances as a voltage divider at
 * each angular frequency. Each call scales what the gain array already holds, so the array must be
 * filled beforehand, with 1 for a flat start, and calls can be chained.
 */
#include "curve/CppDrawFunctions.h"

#include <algorithm>
#include <complex>
#include <cstdlib>

namespace
{
/** The network divides the signal down by its insertion loss; this brings a
    flat setting back to about unity (0.99749, -0.022 dB). */
constexpr float insertionLossCompensation = 12.5f;

struct ComplexFloat
{
    float re, im;
};

/** p(jw) from the powers of w, summed in ascending power: the coefficient of
    s^k goes to the real part for even k and to the imaginary part for odd k,
    with the sign of j^k. */
ComplexFloat evaluateAtJw (const float* p, int count, const float* powers) noexcept
{
    float re = 0.0f, im = 0.0f;

    for (int k = 0; k < count; ++k)
    {
        const float term = p[k] * powers[k];

        // j^k runs 1, j, -1, -j and repeats every four powers. For p = [1, 3, 5] and w = 2 the
        // terms 1, 6 and 20 give -19 + 6j.
        switch (k & 3)
        {
            case 0:  re += term; break;
            case 1:  im += term; break;
            case 2:  re -= term; break;
            default: im -= term; break;
        }
    }

    return { re, im };
}

ComplexFloat multiply (ComplexFloat a, ComplexFloat b) noexcept
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

bool isEvaluable (const CircuitElement& e) noexcept
{
    return e.num != nullptr && e.den != nullptr && e.numCount > 0 && e.denCount > 0;
}

bool hasPoints (const FilterGraphDataCPP* grid) noexcept
{
    return grid != nullptr && grid->count > 0 && grid->gain != nullptr && grid->frequency != nullptr;
}
} // namespace

//==============================================================================
void applyFilterToGraphCPP (FilterGraphDataCPP* grid, const juce::dsp::IIR::Filter<double>& filter, int slope)
{
    if (! hasPoints (grid) || filter.coefficients == nullptr)
        return;

    const auto order = (int) filter.coefficients->getFilterOrder();
    const auto* c = filter.coefficients->getRawCoefficients();  // b0..bN, a1..aN (a0 normalised to 1)
    // Slope 0 gives one pass and slope 1 two; with the second-order filters designed below that is
    // 12 and 24 dB per octave. A negative slope still gives one pass.
    const int stages = std::max (slope, 0) + 1;
    const double radiansPerHz = juce::MathConstants<double>::twoPi / grid->sampleRate;

    for (int i = 0; i < grid->count; ++i)
    {
        // This is z to the power -1 on the unit circle, hence the minus sign; at a quarter of the
        // sample rate it is -j.
        const auto z = std::polar (1.0, -radiansPerHz * grid->frequency[i]);

        std::complex<double> numerator = c[0], denominator = 1.0, zk = 1.0;

        for (int k = 1; k <= order; ++k)
        {
            zk *= z;
            numerator += c[k] * zk;
            // a1 follows bN directly: with order 2 the array holds b0, b1, b2, a1, a2, so k = 1
            // reads c[3].
            denominator += c[order + k] * zk;
        }

        const double magnitude = std::sqrt (std::norm (numerator) / std::norm (denominator));

        for (int stage = 0; stage < stages; ++stage)
            grid->gain[i] = (float) (grid->gain[i] * magnitude);
    }
}

void applyHpfToGraphDataCPP (FilterGraphDataCPP* grid, HPFDataCPP* hpf, int slope)
{
    if (! hasPoints (grid) || hpf == nullptr)
        return;

    // Only the coefficients are used; no samples pass through the filter. The frequency has to lie
    // above 0 and not beyond half the sample rate, and Q above 0.
    const juce::dsp::IIR::Filter<double> filter (
        juce::dsp::IIR::Coefficients<double>::makeHighPass (grid->sampleRate, hpf->frequency, hpf->Q));
    applyFilterToGraphCPP (grid, filter, slope);
}

void applyLpfToGraphDataCPP (FilterGraphDataCPP* grid, LPFDataCPP* lpf, int slope)
{
    if (! hasPoints (grid) || lpf == nullptr)
        return;

    const juce::dsp::IIR::Filter<double> filter (
        juce::dsp::IIR::Coefficients<double>::makeLowPass (grid->sampleRate, lpf->frequency, lpf->Q));
    applyFilterToGraphCPP (grid, filter, slope);
}

void applyVarnelToGraphData (PassiveGraphData* grid, CircuitElement* network)
{
    if (grid == nullptr || network == nullptr || grid->count <= 0 || grid->gain == nullptr || grid->omega == nullptr)
        return;

    const auto& top = network[varnelTopBranch];
    const auto& bottom = network[varnelBottomBranch];

    if (! isEvaluable (top) || ! isEvaluable (bottom))
    {
        jassertfalse; // released or never built
        return;
    }

    const int powerCount = std::max ({ top.numCount, top.denCount, bottom.numCount, bottom.denCount });
    auto* powers = static_cast<float*> (std::malloc (sizeof (float) * (size_t) powerCount));
    jassert (powers != nullptr);

    for (int i = 0; i < grid->count; ++i)
    {
        const float w = grid->omega[i];
        powers[0] = 1.0f;

        for (int k = 1; k < powerCount; ++k)
            powers[k] = powers[k - 1] * w;

        const auto topNum = evaluateAtJw (top.num, top.numCount, powers);
        const auto topDen = evaluateAtJw (top.den, top.denCount, powers);
        const auto bottomNum = evaluateAtJw (bottom.num, bottom.numCount, powers);
        const auto bottomDen = evaluateAtJw (bottom.den, bottom.denCount, powers);

        // Z31 / (Z30 + Z31) with both fractions brought over one denominator.
        const auto ratioNum = multiply (bottomNum, topDen);
        // Cross-multiplying avoids dividing by a branch's own denominator, which is 0 for a
        // capacitor at w = 0. A capacitor on top of a 1 ohm bottom then gives 0 / (1 + 0) = 0.
        const auto other = multiply (topNum, bottomDen);
        const ComplexFloat ratioDen { other.re + ratioNum.re, other.im + ratioNum.im };

        // Squaring a float above about 1.8e19 overflows, so the squares are formed in the wider
        // type and only their quotient is narrowed.
        const long double numNorm = (long double) ratioNum.re * ratioNum.re + (long double) ratioNum.im * ratioNum.im;
        const long double denNorm = (long double) ratioDen.re * ratioDen.re + (long double) ratioDen.im * ratioDen.im;
        const auto magnitudeSquared = (float) (numNorm / denNorm);

        // Resistive branches of 3 ohms on top and 1 ohm below give a ratio of 0.25, so the gain is
        // multiplied by 3.125.
        grid->gain[i] = std::sqrt (magnitudeSquared) * insertionLossCompensation * grid->gain[i];
    }

    std::free (powers);
}

void applyVarnelToGraphData (PassiveGraphData* grid, VarnelStructCPP* varnel)
{
    if (varnel != nullptr)
        applyVarnelToGraphData (grid, varnel->network);
}
