/*
 * Checks how circuit elements combine into impedances, each a ratio of two polynomials in s whose
 * coefficients are stored lowest power first. Leaves are built by hand in OwnedElement, then
 * joined by initializeSeries and initializeParallel, which link operands and parents by address. A
 * change to a leaf travels up the parent links, so the operands have to be built before the
 * combination that uses them. The remaining tests cover calls and links that must leave the
 * coefficients as they were.
 */
#include "CurveTestHelpers.h"

#include <functional>

using curvetest::coefficients;

namespace
{
/** An element that releases its arrays when the test ends. */
struct OwnedElement
{
    // Leaves e unbuilt, with no arrays: the state in which a combination is filled in, and which
    // is refused as an operand.
    OwnedElement() = default;

    /** A leaf built by hand, the way the network builds its components. */
    OwnedElement (CircuitElementType kind, float value)
    {
        const bool inductor = kind == elementInductor, capacitor = kind == elementCapacitor;
        // A resistor is R / 1, an inductor (0 + L s) / 1 and a capacitor 1 / (0 + C s), so only
        // the last two need a second coefficient, on opposite sides of the ratio.
        e.numCount = inductor ? 2 : 1;
        e.denCount = capacitor ? 2 : 1;
        e.num = static_cast<float*> (std::calloc ((size_t) e.numCount, sizeof (float)));
        e.den = static_cast<float*> (std::calloc ((size_t) e.denCount, sizeof (float)));
        e.num[0] = kind == elementResistor ? value : (inductor ? 0.0f : 1.0f);
        e.den[0] = capacitor ? 0.0f : 1.0f;

        if (inductor)  e.num[1] = value;
        if (capacitor) e.den[1] = value;

        e.type = kind;
    }

    // Also runs for elements that were never built and for one a test has already released, so
    // releaseElement has to cope with both.
    ~OwnedElement() { releaseElement (&e); }

    CircuitElement e;
};

std::vector<float> num (const CircuitElement& e) { return coefficients (e.num, e.numCount); }
std::vector<float> den (const CircuitElement& e) { return coefficients (e.den, e.denCount); }
} // namespace

TEST (CircuitElement, SeriesAndParallelOfAResistorAndACapacitor)
{
    OwnedElement r (elementResistor, 1000.0f), c (elementCapacitor, 1e-6f);
    OwnedElement series, parallel;

    initializeSeries (&series.e, &r.e, &c.e);
    EXPECT_EQ (series.e.type, elementSeries);
    // The sum is (1 + R C s) / (C s). The product is computed in float here too, because the
    // vectors are compared exactly.
    EXPECT_EQ (num (series.e), (std::vector<float> { 1.0f, 1000.0f * 1e-6f }));   // 1000 + 1 / (1e-6 s)
    EXPECT_EQ (den (series.e), (std::vector<float> { 0.0f, 1e-6f }));

    initializeParallel (&parallel.e, &r.e, &c.e);
    EXPECT_EQ (parallel.e.type, elementParallel);
    // R / (C s) divided by R + 1 / (C s) reduces to R / (1 + R C s).
    EXPECT_EQ (num (parallel.e), (std::vector<float> { 1000.0f }));
    EXPECT_EQ (den (parallel.e), (std::vector<float> { 1.0f, 1000.0f * 1e-6f }));

    // The latest combination replaces the first parent of its operands.
    EXPECT_EQ (r.e.parent[0], &parallel.e);
    EXPECT_EQ (c.e.parent[0], &parallel.e);
    EXPECT_EQ (parallel.e.operand[0], &r.e);
    EXPECT_EQ (parallel.e.operand[1], &c.e);
    EXPECT_EQ (parallel.e.operand[2], nullptr);
}

TEST (CircuitElement, ComponentChangeRecomputesTheChainAboveIt)
{
    // (r1 + l) || r2, changed in place, against the same chain built with the new value.
    OwnedElement r1 (elementResistor, 100.0f), l (elementInductor, 0.5f), r2 (elementResistor, 470.0f);
    OwnedElement chain, top;
    initializeSeries (&chain.e, &r1.e, &l.e);
    initializeParallel (&top.e, &chain.e, &r2.e);

    OwnedElement r1b (elementResistor, 220.0f), lb (elementInductor, 0.25f), r2b (elementResistor, 470.0f);
    OwnedElement chainb, topb;
    initializeSeries (&chainb.e, &r1b.e, &lb.e);
    initializeParallel (&topb.e, &chainb.e, &r2b.e);

    // Each call must carry the new value through chain into top. After both, top equals (220 +
    // 0.25 s) * 470 / (690 + 0.25 s).
    setComponentValue (&r1.e, 220.0f);
    setComponentValue (&l.e, 0.25f);
    EXPECT_EQ (l.e.num[1], 0.25f);
    EXPECT_EQ (num (chain.e), num (chainb.e));
    EXPECT_EQ (den (chain.e), den (chainb.e));
    EXPECT_EQ (num (top.e), num (topb.e));
    EXPECT_EQ (den (top.e), den (topb.e));

    // An element without parents is recomputed alone: the chain below keeps
    // the coefficient planted in it, and the top is computed from it.
    chain.e.num[0] = 42.0f;
    const auto topBefore = num (top.e);
    calculateElement (&top.e);
    EXPECT_EQ (chain.e.num[0], 42.0f);
    EXPECT_NE (num (top.e), topBefore);
}

TEST (CircuitElement, ElementWhoseOperandsDoNotFitKeepsItsCoefficients)
{
    struct Case
    {
        const char* name;
        std::function<void (CircuitElement& combination, CircuitElement& extra, CircuitElement& operand)> breakIt;
    };

    const Case cases[] = {
        { "series with a third operand", [] (auto& s, auto& extra, auto&) { s.operand[2] = &extra; } },
        { "star arm without a third operand", [] (auto& s, auto&, auto&) { s.type = elementStarArm; } },
        { "unknown type", [] (auto& s, auto&, auto&) { s.type = 9; } },
        { "released operand", [] (auto&, auto&, auto& c) { releaseElement (&c); } },
        { "operand longer than the arrays", [] (auto&, auto&, auto& c) { c.denCount = 5; } }
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        OwnedElement r (elementResistor, 1000.0f), c (elementCapacitor, 1e-6f), extra (elementResistor, 1.0f);
        OwnedElement s;
        initializeSeries (&s.e, &r.e, &c.e);
        const auto numBefore = num (s.e), denBefore = den (s.e);

        testCase.breakIt (s.e, extra.e, c.e);
        // Recomputing r climbs to its parent s. With sound operands s would now have the numerator
        // { 1, 5e-6 }, so unchanged coefficients show that the step was refused.
        r.e.num[0] = 5.0f;
        calculateElement (&r.e);

        EXPECT_EQ (num (s.e), numBefore);
        EXPECT_EQ (den (s.e), denBefore);
    }
}

TEST (CircuitElement, BadArgumentsAreIgnored)
{
    OwnedElement r (elementResistor, 1000.0f), c (elementCapacitor, 1e-6f), unbuilt, e;

    initializeSeries (nullptr, &r.e, &c.e);
    initializeSeries (&e.e, nullptr, &c.e);
    // The refusal has to come before the links are written: r, although a valid operand, must not
    // gain a parent.
    initializeParallel (&e.e, &r.e, &unbuilt.e);
    EXPECT_EQ (e.e.num, nullptr);
    EXPECT_EQ (r.e.parent[0], nullptr);

    initializeSeries (&r.e, &r.e, &c.e);  // an element cannot be its own operand
    EXPECT_EQ (r.e.type, elementResistor);
    EXPECT_EQ (r.e.num[0], 1000.0f);

    // These three have no result to compare; returning normally is the check.
    calculateElement (nullptr);
    setComponentValue (nullptr, 1.0f);
    setComponentValue (&unbuilt.e, 1.0f);

    initializeSeries (&e.e, &r.e, &c.e);
    const auto before = num (e.e);
    setComponentValue (&e.e, 7.0f);        // not a leaf: nothing is written
    EXPECT_EQ (num (e.e), before);

    // A link cycle made by hand stops instead of recursing without end.
    e.e.parent[0] = &e.e;
    calculateElement (&r.e);
    e.e.parent[0] = nullptr;
}
