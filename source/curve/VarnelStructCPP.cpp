#include "curve/VarnelStructCPP.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
enum : int
{
    hiBoostUpper = 0,     // R, with E1 the HI BOOST divider
    hiBoostLower = 1,     // R
    hiBoostCap = 2,       // C of the HI BOOST resonance
    hiBoostCoil = 3,      // L of the HI BOOST resonance
    hiBoostCurveR = 4,    // R, HI BOOST CURVE
    hiCutUpper = 6,       // R, with E7 the HI CUT divider
    hiCutLower = 7,       // R
    hiCutCap = 9,         // C, HI CUT KHz
    loCutR = 10,          // R, LO CUT
    loCutCap = 11,        // C, LO Hz
    loBoostCap = 13,      // C, LO Hz
    loBoostR = 14         // R, LO BOOST
};

struct Leaf
{
    int type;  // a leaf's CircuitElementType
    float value;
};

/** E0..E15 with every knob at 0. */
constexpr Leaf leaves[] = {
    { elementResistor,  20001.0f },   // E0
    { elementResistor,  1.0f },       // E1
    { elementCapacitor, 14.4e-9f },   // E2
    { elementInductor,  0.175f },     // E3
    { elementResistor,  1.0f },       // E4
    { elementResistor,  100.0f },     // E5
    { elementResistor,  2107.0f },    // E6
    { elementResistor,  1.0f },       // E7
    { elementResistor,  150.0f },     // E8
    { elementCapacitor, 127e-9f },    // E9
    { elementResistor,  1.0f },       // E10
    { elementCapacitor, 47e-9f },     // E11
    { elementResistor,  2000.0f },    // E12
    { elementCapacitor, 1e-6f },      // E13
    { elementResistor,  1.0f },       // E14
    { elementResistor,  20000.0f }    // E15
};

float* allocateCoefficients (int count, float c0, float c1)
{
    auto* p = static_cast<float*> (std::malloc (sizeof (float) * (size_t) count));
    jassert (p != nullptr);
    p[0] = c0;

    if (count > 1)
        p[1] = c1;

    return p;
}

void buildLeaf (CircuitElement& e, const Leaf& leaf)
{
    switch (leaf.type)
    {
        case elementResistor:
            e.numCount = 1;  e.num = allocateCoefficients (1, leaf.value, 0.0f);
            e.denCount = 1;  e.den = allocateCoefficients (1, 1.0f, 0.0f);
            break;

        case elementCapacitor:
            e.numCount = 1;  e.num = allocateCoefficients (1, 1.0f, 0.0f);
            e.denCount = 2;  e.den = allocateCoefficients (2, 0.0f, leaf.value);
            break;

        case elementInductor:
            e.numCount = 2;  e.num = allocateCoefficients (2, 0.0f, leaf.value);
            e.denCount = 1;  e.den = allocateCoefficients (1, 1.0f, 0.0f);
            break;

        default:
            jassertfalse;
            return;
    }

    e.type = leaf.type;
}

/** Gives arm its arrays and operands; the arm is a * b / (a + b + c). */
void buildStarArm (CircuitElement& arm, CircuitElement& a, CircuitElement& b, CircuitElement& c, int denCount)
{
    arm.numCount = a.numCount + b.numCount + c.denCount - 2;
    arm.denCount = denCount;
    arm.num = static_cast<float*> (std::calloc ((size_t) arm.numCount, sizeof (float)));
    arm.den = static_cast<float*> (std::calloc ((size_t) arm.denCount, sizeof (float)));
    jassert (arm.num != nullptr && arm.den != nullptr);
    arm.operand[0] = &a;
    arm.operand[1] = &b;
    arm.operand[2] = &c;
    arm.type = elementStarArm;
}

/** Turns the delta of the three sides into the three arms of its star. */
void buildStar (CircuitElement* n, int side15, int side23, int side25)
{
    auto& x = n[side15];
    auto& y = n[side23];
    auto& z = n[side25];

    // The three arms share one denominator: the sum of the delta's sides.
    const auto denCount = std::max ({ x.numCount + y.denCount + z.denCount,
                                      y.numCount + x.denCount + z.denCount,
                                      z.numCount + x.denCount + y.denCount }) - 2;

    buildStarArm (n[27], z, y, x, denCount);
    buildStarArm (n[28], z, x, y, denCount);
    buildStarArm (n[29], x, y, z, denCount);

    for (auto* side : { &x, &y, &z })
    {
        side->parent[0] = &n[27];
        side->parent[1] = &n[28];
        side->parent[2] = &n[29];
    }

    calculateElement (&n[27]);
    calculateElement (&n[28]);
    calculateElement (&n[29]);
}

/** The element of the network at base that p points at, in the network at
    newBase; links that leave the network are not carried over. */
CircuitElement* relink (const CircuitElement* p, const CircuitElement* base, CircuitElement* newBase) noexcept
{
    if (p == nullptr)
        return nullptr;

    const auto address = reinterpret_cast<std::uintptr_t> (p);
    const auto first = reinterpret_cast<std::uintptr_t> (base);

    if (address < first || address >= first + sizeof (CircuitElement) * varnelElementCount)
    {
        jassertfalse;
        return nullptr;
    }

    return newBase + (address - first) / sizeof (CircuitElement);
}

void copyLinks (const CircuitElement& from, CircuitElement& to, const CircuitElement* base, CircuitElement* newBase) noexcept
{
    for (int k = 0; k < 3; ++k)
    {
        to.parent[k] = relink (from.parent[k], base, newBase);
        to.operand[k] = relink (from.operand[k], base, newBase);
    }

    to.numCount = from.numCount;
    to.denCount = from.denCount;
    to.type = from.type;
}

float* duplicate (const float* p, int count)
{
    if (p == nullptr || count <= 0)
        return nullptr;

    auto* copy = static_cast<float*> (std::malloc (sizeof (float) * (size_t) count));
    jassert (copy != nullptr);
    std::memcpy (copy, p, sizeof (float) * (size_t) count);
    return copy;
}

/** dst must hold no arrays. */
void copyNetwork (const CircuitElement* src, CircuitElement* dst)
{
    for (int i = 0; i < varnelElementCount; ++i)
    {
        copyLinks (src[i], dst[i], src, dst);
        dst[i].num = duplicate (src[i].num, src[i].numCount);
        dst[i].den = duplicate (src[i].den, src[i].denCount);
    }
}

/** dst must hold no arrays; src is left released. */
void moveNetwork (CircuitElement* src, CircuitElement* dst) noexcept
{
    for (int i = 0; i < varnelElementCount; ++i)
    {
        copyLinks (src[i], dst[i], src, dst);
        dst[i].num = std::exchange (src[i].num, nullptr);
        dst[i].den = std::exchange (src[i].den, nullptr);
    }

    freeVarnel (src);
}

/** LO BOOST and LO CUT knobs (times 10): linear up to 79, then the steeper
    taper of the top positions. */
double loTaper (float g)
{
    const double x = g;

    if (g <= 79.0f)
        return x;

    return 1.8858e-5 * std::pow (x, 5) - 0.00841666 * std::pow (x, 4) + 1.50421 * std::pow (x, 3)
         - 134.337 * x * x + 5993.2 * x - 106818.0;
}

/** Correction added to the HI BOOST frequency before the component fits. */
float hiBoostCorrection (float f)
{
    if (f < 4000.0f)   return 0.07f * f - 240.0f;
    if (f < 5000.0f)   return -0.03f * f + 160.0f;
    if (f < 6000.0f)   return -0.04f * f + 210.0f;
    if (f < 8000.0f)   return -0.035f * f + 180.0f;
    if (f < 10000.0f)  return 0.125f * f - 1100.0f;
    if (f < 12000.0f)  return 0.03f * f - 150.0f;
    if (f < 16000.0f)  return -0.0775f * f + 1140.0f;
    if (f < 20000.0f)  return 0.05f * f - 900.0f;
    return -0.0375f * f + 850.0f;
}

/** Inductance (in units of 10 mH) of the HI BOOST coil for a corrected frequency a. */
double hiBoostCoilFit (float a)
{
    const float aSquared = a * a;
    const double a1 = a;
    const double a2 = aSquared;
    const double a3 = a2 * a1;
    const double a4 = a2 * a2;
    const double a5 = a4 * a1;

    if (a <= 16000.0f)
        return -0.0148656 * a1
             + (2.22931e-06 * a2 + (-1.5720999999999945e-10 * a3 + (-6.410999999999962e-20 * a5 + 5.172699999999976e-15 * a4)))
             + 46.625;

    return 0.00162904 * a1 + (1.589999999999997e-12 * a3 - 9.865999999999988e-08 * a2);
}
} // namespace

//==============================================================================
void initializeVarnel (CircuitElement* n)
{
    if (n == nullptr)
        return;

    freeVarnel (n);

    for (int i = 0; i < (int) std::size (leaves); ++i)
        buildLeaf (n[i], leaves[i]);

    initializeSeries   (&n[16], &n[2],  &n[3]);
    initializeSeries   (&n[17], &n[4],  &n[5]);
    initializeSeries   (&n[18], &n[16], &n[17]);
    initializeParallel (&n[19], &n[18], &n[1]);
    initializeSeries   (&n[20], &n[0],  &n[19]);
    initializeSeries   (&n[21], &n[8],  &n[9]);
    initializeParallel (&n[22], &n[7],  &n[21]);
    initializeSeries   (&n[23], &n[6],  &n[22]);
    initializeParallel (&n[24], &n[10], &n[11]);
    initializeSeries   (&n[25], &n[24], &n[12]);
    initializeParallel (&n[26], &n[13], &n[14]);

    // E15, E23 and E25 form a delta; its star arms E27 and E29 join the top and
    // bottom branches, E28 is computed but feeds nothing.
    buildStar (n, 15, 23, 25);

    initializeSeries (&n[varnelTopBranch],    &n[20], &n[27]);
    initializeSeries (&n[varnelBottomBranch], &n[26], &n[29]);
}

void freeVarnel (CircuitElement* network)
{
    if (network == nullptr)
        return;

    for (int i = 0; i < varnelElementCount; ++i)
        releaseElement (&network[i]);
}

void initializeVarnel (VarnelStructCPP* varnel)
{
    if (varnel == nullptr)
        return;

    varnel->loFrequency = 20.0f;
    varnel->loBoost = 0.0f;
    varnel->loCut = 0.0f;
    varnel->hiBoostFrequency = 3000.0f;
    varnel->hiBoost = 0.0f;
    varnel->hiBoostCurve = 0.0f;
    varnel->hiCutFrequency = 5000.0f;
    varnel->hiCut = 0.0f;
    initializeVarnel (varnel->network);
}

void freeVarnel (VarnelStructCPP* varnel)
{
    if (varnel != nullptr)
        freeVarnel (varnel->network);
}

//==============================================================================
namespace
{
    /** The eight band settings; the network is copied or moved on its own. */
    void copySettings (const VarnelStructCPP& from, VarnelStructCPP& to) noexcept
    {
        to.loFrequency = from.loFrequency;
        to.loBoost = from.loBoost;
        to.loCut = from.loCut;
        to.hiBoostFrequency = from.hiBoostFrequency;
        to.hiBoost = from.hiBoost;
        to.hiBoostCurve = from.hiBoostCurve;
        to.hiCutFrequency = from.hiCutFrequency;
        to.hiCut = from.hiCut;
    }
}

VarnelStructCPP::VarnelStructCPP (const VarnelStructCPP& other)
{
    copySettings (other, *this);
    copyNetwork (other.network, network);
}

VarnelStructCPP::VarnelStructCPP (VarnelStructCPP&& other) noexcept
{
    copySettings (other, *this);
    moveNetwork (other.network, network);
}

VarnelStructCPP& VarnelStructCPP::operator= (const VarnelStructCPP& other)
{
    if (this != &other)
    {
        freeVarnel (network);
        copyNetwork (other.network, network);
        copySettings (other, *this);
    }

    return *this;
}

VarnelStructCPP& VarnelStructCPP::operator= (VarnelStructCPP&& other) noexcept
{
    if (this != &other)
    {
        freeVarnel (network);
        moveNetwork (other.network, network);
        copySettings (other, *this);
    }

    return *this;
}

VarnelStructCPP::~VarnelStructCPP()
{
    freeVarnel (network);
}

//==============================================================================
void VarnelStructCPP::setLoBoost (const float& x)
{
    loBoost = 10.0f * x;
    setComponentValue (&network[loBoostR], (float) (78.0 * loTaper (loBoost) + 1.0));
}

void VarnelStructCPP::setLoCut (const float& x)
{
    loCut = 10.0f * x;
    setComponentValue (&network[loCutR], (float) (780.0 * loTaper (loCut) + 1.0));
}

void VarnelStructCPP::setLoFreq (const float& frequency)
{
    loFrequency = frequency;

    // Two fits of the switched capacitors, one for the 20/30 Hz positions and
    // one for the 60/100 Hz positions.
    const int k = frequency > 30.0f ? 1 : 0;
    constexpr double a[]  = { 72.4946, 108.519 },  b[]  = { 38.0692, 64.3284 }, d[]  = { 8.70084, 5.15148 };
    constexpr double a2[] = { 89.4578, 112.782 },  b2[] = { 42.0074, 56.2154 }, d2[] = { 13.9736, 10.312 };
    const double f = frequency;

    setComponentValue (&network[loCutCap],   (float) ((std::pow (10.0, (a[k]  - f) / b[k])  + d[k])  / 1e9));
    setComponentValue (&network[loBoostCap], (float) ((std::pow (10.0, (a2[k] - f) / b2[k]) + d2[k]) / 1e8));
}

void VarnelStructCPP::setHiBoost (const float& x)
{
    hiBoost = 10.0f * x;
    const float t = 198.9f * hiBoost + 1.0f;
    setComponentValue (&network[hiBoostUpper], 20002.0f - t);
    setComponentValue (&network[hiBoostLower], t);
}

void VarnelStructCPP::setHiBoostCurve (const float& x)
{
    hiBoostCurve = 10.0f * x;
    setComponentValue (&network[hiBoostCurveR], 130.26f * hiBoostCurve + 1.0f);
}

void VarnelStructCPP::setHiBoostFreq (const float& frequency)
{
    hiBoostFrequency = frequency;
    const float a = frequency + hiBoostCorrection (frequency);

    const double capacitance = (std::pow (10.0, (12171.630662138487 - a) / 8000.0) + 0.9894936023826073) / 1e9;
    setComponentValue (&network[hiBoostCap], (float) capacitance);
    setComponentValue (&network[hiBoostCoil], (float) (hiBoostCoilFit (a) / 100.0));
}

void VarnelStructCPP::setHiCut (const float& x)
{
    hiCut = 10.0f * x;
    const float t = (27.0f - 0.27f * hiCut) * 78.0f + 1.0f;
    setComponentValue (&network[hiCutUpper], t);
    setComponentValue (&network[hiCutLower], 2108.0f - t);
}

void VarnelStructCPP::setHiCutFreq (const float& frequency)
{
    hiCutFrequency = frequency;
    const double f = juce::jlimit (5000.0, 20000.0, (double) frequency);
    setComponentValue (&network[hiCutCap], (float) ((std::pow (10.0, (50078.4 - f) / 11519.4) + 2175.58) / 1e11));
}
