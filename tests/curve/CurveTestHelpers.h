#pragma once

#include <gtest/gtest.h>

#include "curve/CppDrawFunctions.h"
#include "PassiveNetworkReference.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace curvetest
{
using qvtest::leafValue;

/** The eight settings, applied through the band setters (knobs 0..10, Hz). */
struct Settings
{
    float loFrequency = 20.0f, loBoost = 0.0f, loCut = 0.0f;
    float hiBoostFrequency = 3000.0f, hiBoost = 0.0f, hiBoostCurve = 0.0f;
    float hiCutFrequency = 5000.0f, hiCut = 0.0f;

    /** Applies every setting through its band setter. */
    void applyTo (VarnelStructCPP& v) const
    {
        v.setLoFreq (loFrequency);
        v.setLoBoost (loBoost);
        v.setLoCut (loCut);
        v.setHiBoostFreq (hiBoostFrequency);
        v.setHiBoost (hiBoost);
        v.setHiBoostCurve (hiBoostCurve);
        v.setHiCutFreq (hiCutFrequency);
        v.setHiCut (hiCut);
    }
};

/** Index of the element p points at inside network, -1 for none. */
inline int indexIn (const CircuitElement* network, const CircuitElement* p)
{
    return p == nullptr ? -1 : (int) (p - network);
}

inline std::vector<float> coefficients (const float* p, int count)
{
    return p == nullptr || count <= 0 ? std::vector<float>() : std::vector<float> (p, p + count);
}

/** Same counts, same coefficients bit for bit, and the same links by index. */
inline void expectSameNetwork (const CircuitElement* expected, const CircuitElement* actual)
{
    for (int i = 0; i < varnelElementCount; ++i)
    {
        SCOPED_TRACE ("E" + std::to_string (i));
        const auto& e = expected[i];
        const auto& a = actual[i];
        EXPECT_EQ (e.type, a.type);
        EXPECT_EQ (e.numCount, a.numCount);
        EXPECT_EQ (e.denCount, a.denCount);
        EXPECT_EQ (coefficients (e.num, e.numCount), coefficients (a.num, a.numCount));
        EXPECT_EQ (coefficients (e.den, e.denCount), coefficients (a.den, a.denCount));

        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (indexIn (expected, e.parent[k]), indexIn (actual, a.parent[k])) << "parent " << k;
            EXPECT_EQ (indexIn (expected, e.operand[k]), indexIn (actual, a.operand[k])) << "operand " << k;
        }
    }
}

/** Every link of the network points at an element of the same network. */
inline void expectLinksStayInside (const CircuitElement* network)
{
    for (int i = 0; i < varnelElementCount; ++i)
        for (int k = 0; k < 3; ++k)
            for (const auto* link : { network[i].parent[k], network[i].operand[k] })
                if (link != nullptr)
                    EXPECT_TRUE (link >= network && link < network + varnelElementCount) << "E" << i;
}

/** count frequencies spaced logarithmically from fmin to fmax inclusive, Hz. */
inline std::vector<float> logFrequencies (double fmin, double fmax, int count)
{
    std::vector<float> f ((size_t) count);

    for (int i = 0; i < count; ++i)
        f[(size_t) i] = (float) (fmin * std::pow (fmax / fmin, i / (double) (count - 1)));

    return f;
}

/** A grid of gains of 1 and its angular frequencies for the passive response. */
struct PassiveGrid
{
    explicit PassiveGrid (const std::vector<float>& hz)
        : gains (hz.size(), 1.0f), omega (hz.size())
    {
        for (size_t i = 0; i < hz.size(); ++i)
            omega[i] = (float) (juce::MathConstants<double>::twoPi * hz[i]);

        data.count = (int) hz.size();
        data.gain = gains.data();
        data.omega = omega.data();
    }

    PassiveGrid (const PassiveGrid&) = delete;
    PassiveGrid& operator= (const PassiveGrid&) = delete;

    std::vector<float> gains, omega;
    PassiveGraphData data;
};

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace curvetest
