/*
 * Computes impedances of a passive network as ratios of polynomials in s and keeps them current
 * when a component changes. Building a combination allocates its arrays, links it to its operands
 * in both directions and evaluates it; from then on setComponentValue writes a leaf and follows
 * the parent links upward, recomputing in the existing arrays. Operands therefore have to be built
 * before what rests on them.
 */
#include "curve/CircuitElement.h"

#include <algorithm>
#include <cstdlib>

namespace
{
/** The networks built here are a handful of levels deep; anything deeper is a
    link cycle, which would otherwise recurse until the stack runs out. */
constexpr int maxChainDepth = 64;

// Also false after releaseElement or a failed allocation, so such an element is skipped as a
// target and refused as an operand.
bool isBuilt (const CircuitElement* e) noexcept
{
    return e != nullptr && e->num != nullptr && e->den != nullptr
        && e->numCount > 0 && e->denCount > 0;
}

void clearCoefficients (float* p, int count) noexcept
{
    std::fill (p, p + count, 0.0f);
}

/** result += p * q, term by term in ascending order of p, then q. */
void addProduct (float* result, const float* p, int pCount, const float* q, int qCount) noexcept
{
    // The product needs pCount + qCount - 1 places: two terms times two reach index 2. The caller
    // checks that and clears result first, since this only adds.
    for (int i = 0; i < pCount; ++i)
        for (int k = 0; k < qCount; ++k)
            result[i + k] += p[i] * q[k];
}

/** result += p * q * r, each term formed as (p[i] q[j]) r[k]. */
void addProduct (float* result,
                 const float* p, int pCount,
                 const float* q, int qCount,
                 const float* r, int rCount) noexcept
{
    for (int i = 0; i < pCount; ++i)
        for (int j = 0; j < qCount; ++j)
            for (int k = 0; k < rCount; ++k)
                result[i + j + k] += (p[i] * q[j]) * r[k];
}

/** Recomputes a combination from its operands. Returns false, leaving the
    coefficients untouched, when the element is a leaf or its operands do not
    fit its type or its arrays. */
bool computeFromOperands (CircuitElement& e) noexcept
{
    const auto* a = e.operand[0];
    const auto* b = e.operand[1];
    const auto* c = e.operand[2];

    if (! isBuilt (&e))
        return false;

    switch (e.type)
    {
        // na/da + nb/db = (na db + nb da) / (da db). A 1000 ohm resistor and a 1 uF capacitor,
        // [1000]/[1] and [1]/[0, 1e-6], give num [1, 0.001] and den [0, 1e-6].
        case elementSeries:
        {
            if (! isBuilt (a) || ! isBuilt (b) || c != nullptr
                || std::max (a->numCount + b->denCount, b->numCount + a->denCount) - 1 > e.numCount
                || a->denCount + b->denCount - 1 > e.denCount)
                return false;

            // Clearing comes after the checks, so a refusal keeps the old values, and it covers
            // the whole array, so places beyond the product stay zero.
            clearCoefficients (e.num, e.numCount);
            addProduct (e.num, a->num, a->numCount, b->den, b->denCount);
            addProduct (e.num, b->num, b->numCount, a->den, a->denCount);
            clearCoefficients (e.den, e.denCount);
            addProduct (e.den, a->den, a->denCount, b->den, b->denCount);
            return true;
        }

        // na nb / (na db + nb da), as da db cancels. The same resistor and capacitor give num
        // [1000] and den [1, 0.001].
        case elementParallel:
        {
            if (! isBuilt (a) || ! isBuilt (b) || c != nullptr
                || a->numCount + b->numCount - 1 > e.numCount
                || std::max (a->numCount + b->denCount, b->numCount + a->denCount) - 1 > e.denCount)
                return false;

            clearCoefficients (e.num, e.numCount);
            addProduct (e.num, a->num, a->numCount, b->num, b->numCount);
            clearCoefficients (e.den, e.denCount);
            addProduct (e.den, a->num, a->numCount, b->den, b->denCount);
            addProduct (e.den, b->num, b->numCount, a->den, a->denCount);
            return true;
        }

        // na nb dc / (na db dc + nb da dc + nc da db). Resistors of 10, 20 and 30 ohms give 200 /
        // 60, about 3.33 ohms. A product of three polynomials has the sum of their lengths minus 2
        // terms.
        case elementStarArm:
        {
            if (! isBuilt (a) || ! isBuilt (b) || ! isBuilt (c)
                || a->numCount + b->numCount + c->denCount - 2 > e.numCount
                || std::max ({ a->numCount + b->denCount + c->denCount,
                               c->numCount + a->denCount + b->denCount,
                               b->numCount + a->denCount + c->denCount }) - 2 > e.denCount)
                return false;

            clearCoefficients (e.num, e.numCount);
            addProduct (e.num, a->num, a->numCount, b->num, b->numCount, c->den, c->denCount);
            clearCoefficients (e.den, e.denCount);
            addProduct (e.den, a->num, a->numCount, b->den, b->denCount, c->den, c->denCount);
            addProduct (e.den, a->den, a->denCount, b->den, b->denCount, c->num, c->numCount);
            addProduct (e.den, a->den, a->denCount, b->num, b->numCount, c->den, c->denCount);
            return true;
        }

        default:
            return false;
    }
}

/** Computes e, then its first and second parent (each with everything above
    it), then continues with the third parent in place of e. An element that
    several paths reach is computed once per path; every computation starts
    from zero, so the result is the same. */
void calculateChain (CircuitElement* e, int depth) noexcept
{
    for (; e != nullptr; e = e->parent[2], ++depth)
    {
        if (depth > maxChainDepth)
        {
            jassertfalse; // the links form a cycle
            return;
        }

        // The result is not tested: a leaf returns false here, yet the elements above it must
        // still be recomputed. An element reached through two operands is computed again after the
        // second, so it ends up with both new values.
        computeFromOperands (*e);
        calculateChain (e->parent[0], depth + 1);
        calculateChain (e->parent[1], depth + 1);
    }
}

void releaseArrays (CircuitElement& e) noexcept
{
    std::free (e.num);
    std::free (e.den);
    e.num = nullptr;
    e.den = nullptr;
}

void initializeCombination (CircuitElement* e, CircuitElement* a, CircuitElement* b,
                            CircuitElementType type, int numCount, int denCount)
{
    releaseArrays (*e);
    e->num = static_cast<float*> (std::calloc ((size_t) numCount, sizeof (float)));
    e->den = static_cast<float*> (std::calloc ((size_t) denCount, sizeof (float)));
    e->numCount = numCount;
    e->denCount = denCount;
    e->operand[0] = a;
    e->operand[1] = b;
    e->operand[2] = nullptr;
    // Rebuilding e drops its own parent links, so a network is built from the leaves upward.
    // Below, only slot 0 of each operand is written, replacing what it held.
    std::fill (std::begin (e->parent), std::end (e->parent), nullptr);
    e->type = type;

    a->parent[0] = e;
    b->parent[0] = e;

    calculateElement (e);
}

// e must differ from its operands because building frees e's arrays first, which would destroy
// that operand's coefficients.
bool canCombine (const CircuitElement* e, const CircuitElement* a, const CircuitElement* b) noexcept
{
    return e != nullptr && isBuilt (a) && isBuilt (b) && e != a && e != b;
}
} // namespace

//==============================================================================
void initializeSeries (CircuitElement* e, CircuitElement* a, CircuitElement* b)
{
    if (! canCombine (e, a, b))
    {
        jassertfalse;
        return;
    }

    initializeCombination (e, a, b, elementSeries,
                           std::max (a->numCount + b->denCount, b->numCount + a->denCount) - 1,
                           a->denCount + b->denCount - 1);
}

void initializeParallel (CircuitElement* e, CircuitElement* a, CircuitElement* b)
{
    if (! canCombine (e, a, b))
    {
        jassertfalse;
        return;
    }

    initializeCombination (e, a, b, elementParallel,
                           a->numCount + b->numCount - 1,
                           std::max (b->numCount + a->denCount, b->denCount + a->numCount) - 1);
}

void calculateElement (CircuitElement* e)
{
    calculateChain (e, 0);
}

void setComponentValue (CircuitElement* leaf, float value)
{
    if (leaf == nullptr || ! isBuilt (leaf))
        return;

    // A combination has no value of its own to write, so it returns. The count checks keep den[1]
    // and num[1] inside arrays that are too short to hold them.
    switch (leaf->type)
    {
        case elementResistor:   leaf->num[0] = value; break;
        case elementCapacitor:  if (leaf->denCount < 2) return; leaf->den[1] = value; break;
        case elementInductor:   if (leaf->numCount < 2) return; leaf->num[1] = value; break;
        default:                return;
    }

    calculateElement (leaf);
}

void releaseElement (CircuitElement* e)
{
    if (e == nullptr)
        return;

    // free accepts null, so releasing twice is harmless. Neighbours keep their links to e, and
    // recomputation skips it as unbuilt for as long as the object itself exists.
    releaseArrays (*e);
    e->numCount = -1;
    e->denCount = -1;
    std::fill (std::begin (e->parent), std::end (e->parent), nullptr);
    std::fill (std::begin (e->operand), std::end (e->operand), nullptr);
    e->type = elementNone;
}
