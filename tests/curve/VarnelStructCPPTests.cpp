/*
 * Pins down a passive circuit model stored as a network: sixteen component leaves, E0 to E15, and
 * the series, parallel and star combinations computed from them. A model has to be built with
 * initializeVarnel before its setters have a network to work on. A setter stores its setting and
 * changes leaf values, and the change then travels along the parent links to the combinations
 * above. Most tests compare a whole network with a freshly built one; the later ones cover
 * copying, moving, rebuilding and releasing, because elements hold allocated coefficient arrays
 * and pointers to one another.
 */
#include "CallTrap.h"
#include "CurveTestHelpers.h"

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <set>

using namespace curvetest;

namespace
{
/** A model built the way its owners build it. */
struct BuiltVarnel
{
    // Constructing the model alone leaves it without a network, so tests that need one go through
    // this wrapper.
    BuiltVarnel() { initializeVarnel (&model); }
    VarnelStructCPP model;
};

// Compares without tolerance and in stored units: a knob set to 5 is held as 50, so the raw knob
// values kept in Settings cannot be compared with these fields directly.
void expectSameSettings (const VarnelStructCPP& expected, const VarnelStructCPP& actual)
{
    EXPECT_EQ (expected.loFrequency, actual.loFrequency);
    EXPECT_EQ (expected.loBoost, actual.loBoost);
    EXPECT_EQ (expected.loCut, actual.loCut);
    EXPECT_EQ (expected.hiBoostFrequency, actual.hiBoostFrequency);
    EXPECT_EQ (expected.hiBoost, actual.hiBoost);
    EXPECT_EQ (expected.hiBoostCurve, actual.hiBoostCurve);
    EXPECT_EQ (expected.hiCutFrequency, actual.hiCutFrequency);
    EXPECT_EQ (expected.hiCut, actual.hiCut);
}

// Released means more than null arrays: the counts must be -1, the type elementNone and the first
// link slots empty, so that nothing still describes memory that has been given back.
void expectReleased (const CircuitElement* network)
{
    for (int i = 0; i < varnelElementCount; ++i)
    {
        EXPECT_EQ (network[i].num, nullptr) << "E" << i;
        EXPECT_EQ (network[i].den, nullptr) << "E" << i;
        EXPECT_EQ (network[i].numCount, -1) << "E" << i;
        EXPECT_EQ (network[i].denCount, -1) << "E" << i;
        EXPECT_EQ (network[i].type, elementNone) << "E" << i;
        EXPECT_EQ (network[i].parent[0], nullptr) << "E" << i;
        EXPECT_EQ (network[i].operand[0], nullptr) << "E" << i;
    }
}

// Evaluates the model at 64 frequencies from 10 Hz to 40 kHz and returns one gain for each.
// Callers compare the vectors with ==, so two models match only when their gains are equal without
// tolerance.
std::vector<float> passiveResponse (VarnelStructCPP& v)
{
    PassiveGrid grid (logFrequencies (10.0, 40000.0, 64));
    applyVarnelToGraphData (&grid.data, &v);
    return grid.gains;
}

// The growing-vector test indexes this array with i % 4, and the build-and-free test indexes
// hiBoostFrequencies with cycle % 10. Shortening either array without changing its divisor would
// read past the end.
const float loFrequencies[] = { 20.0f, 30.0f, 60.0f, 100.0f };
const float hiBoostFrequencies[] = { 3000.0f, 4000.0f, 5000.0f, 6000.0f, 8000.0f, 10000.0f, 12000.0f, 16000.0f, 20000.0f, 28000.0f };
const float hiCutFrequencies[] = { 5000.0f, 10000.0f, 20000.0f };
} // namespace

//==============================================================================
TEST (VarnelStructCPP, BuildsTheUnitsNetwork)
{
    // Links are written as element indices because the network itself stores pointers. The order
    // of the operands and parents is part of the expectation.
    struct Row
    {
        int type, numCount, denCount;
        std::array<int, 3> operands, parents;
        double value;  // leaves only
    };

    constexpr int R = elementResistor, C = elementCapacitor, L = elementInductor,
                  S = elementSeries, P = elementParallel, A = elementStarArm, none = -1;

    // The counts fit impedances written as ratios of polynomials in s. E16 puts the capacitor
    // 1/(sC) in series with the inductor sL, giving (1 + s²LC)/(sC): three coefficients over two.
    // E30 adds two 3/3 ratios, and cross-multiplying gives 5/5. The star arms E27 to E29 share the
    // operands 15, 23 and 25 in different orders, which is why each of those three elements lists
    // three parents. E28 has no parent, as no other element takes it as an operand.
    const Row rows[varnelElementCount] = {
        { R, 1, 1, { none, none, none }, { 20, none, none }, 20001 },   // E0
        { R, 1, 1, { none, none, none }, { 19, none, none }, 1 },
        { C, 1, 2, { none, none, none }, { 16, none, none }, 14.4e-9 },
        { L, 2, 1, { none, none, none }, { 16, none, none }, 0.175 },
        { R, 1, 1, { none, none, none }, { 17, none, none }, 1 },
        { R, 1, 1, { none, none, none }, { 17, none, none }, 100 },     // E5
        { R, 1, 1, { none, none, none }, { 23, none, none }, 2107 },
        { R, 1, 1, { none, none, none }, { 22, none, none }, 1 },
        { R, 1, 1, { none, none, none }, { 21, none, none }, 150 },
        { C, 1, 2, { none, none, none }, { 21, none, none }, 127e-9 },
        { R, 1, 1, { none, none, none }, { 24, none, none }, 1 },       // E10
        { C, 1, 2, { none, none, none }, { 24, none, none }, 47e-9 },
        { R, 1, 1, { none, none, none }, { 25, none, none }, 2000 },
        { C, 1, 2, { none, none, none }, { 26, none, none }, 1e-6 },
        { R, 1, 1, { none, none, none }, { 26, none, none }, 1 },
        { R, 1, 1, { none, none, none }, { 27, 28, 29 }, 20000 },       // E15
        { S, 3, 2, { 2, 3, none },       { 18, none, none }, 0 },
        { S, 1, 1, { 4, 5, none },       { 18, none, none }, 0 },
        { S, 3, 2, { 16, 17, none },     { 19, none, none }, 0 },
        { P, 3, 3, { 18, 1, none },      { 20, none, none }, 0 },
        { S, 3, 3, { 0, 19, none },      { 30, none, none }, 0 },       // E20
        { S, 2, 2, { 8, 9, none },       { 22, none, none }, 0 },
        { P, 2, 2, { 7, 21, none },      { 23, none, none }, 0 },
        { S, 2, 2, { 6, 22, none },      { 27, 28, 29 }, 0 },
        { P, 1, 2, { 10, 11, none },     { 25, none, none }, 0 },
        { S, 2, 2, { 24, 12, none },     { 27, 28, 29 }, 0 },           // E25
        { P, 1, 2, { 13, 14, none },     { 31, none, none }, 0 },
        { A, 3, 3, { 25, 23, 15 },       { 30, none, none }, 0 },
        { A, 3, 3, { 25, 15, 23 },       { none, none, none }, 0 },
        { A, 3, 3, { 15, 23, 25 },       { 31, none, none }, 0 },
        { S, 5, 5, { 20, 27, none },     { none, none, none }, 0 },     // E30
        { S, 4, 4, { 26, 29, none },     { none, none, none }, 0 },
    };

    BuiltVarnel v;
    const auto* n = v.model.network;

    for (int i = 0; i < varnelElementCount; ++i)
    {
        SCOPED_TRACE ("E" + std::to_string (i));
        const auto& row = rows[i];
        EXPECT_EQ (n[i].type, row.type);
        EXPECT_EQ (n[i].numCount, row.numCount);
        EXPECT_EQ (n[i].denCount, row.denCount);

        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (indexIn (n, n[i].operand[k]), row.operands[(size_t) k]) << "operand " << k;
            EXPECT_EQ (indexIn (n, n[i].parent[k]), row.parents[(size_t) k]) << "parent " << k;
        }

        // Only E0 to E15 carry a component value; the zeros in the later rows are fillers and are
        // not compared.
        if (i < 16)
            EXPECT_FLOAT_EQ ((float) leafValue (n[i]), (float) row.value);
    }

    // This model is never built, so the comparison shows that building leaves the creation
    // settings as they were. The components need not match those settings yet: E11 is built as
    // 47e-9, while setLoFreq (20) gives it 32.630e-9.
    const VarnelStructCPP creation;
    expectSameSettings (creation, v.model);
    EXPECT_EQ (v.model.loFrequency, 20.0f);
    EXPECT_EQ (v.model.hiBoostFrequency, 3000.0f);
    EXPECT_EQ (v.model.hiCutFrequency, 5000.0f);
}

TEST (VarnelStructCPP, ComponentChangeReachesExactlyTheElementsAboveIt)
{
    struct Case
    {
        int leaf;
        std::set<int> above;
    };

    // Each set is the closure of the parent links in the table of the first test. E14 leads to E26
    // and from there to E31, so two elements change. E12 leads to E25, which feeds all three star
    // arms, and E27 and E29 carry the change on to E30 and E31.
    const Case cases[] = {
        { 12, { 25, 27, 28, 29, 30, 31 } },
        { 14, { 26, 31 } },
        { 2,  { 16, 18, 19, 20, 30 } },
        { 15, { 27, 28, 29, 30, 31 } },
        { 9,  { 21, 22, 23, 27, 28, 29, 30, 31 } },
    };

    // A marker for coefficients that have not been written since planting. What a recomputed
    // element contains is meaningless here, because it may be worked out from planted operands;
    // only whether it was written matters.
    constexpr float planted = -7.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("E" + std::to_string (c.leaf));
        BuiltVarnel v;
        auto* n = v.model.network;

        // Planting starts at E16 so that the leaves keep their real values, which the next step
        // reads and doubles.
        for (int i = 16; i < varnelElementCount; ++i)
        {
            std::fill (n[i].num, n[i].num + n[i].numCount, planted);
            std::fill (n[i].den, n[i].den + n[i].denCount, planted);
        }

        // Doubling makes sure that the new value differs from the old one.
        setComponentValue (&n[c.leaf], (float) leafValue (n[c.leaf]) * 2.0f);

        for (int i = 16; i < varnelElementCount; ++i)
        {
            // Both arrays must still be entirely planted, so a single rewritten coefficient is
            // enough to count the element as recomputed.
            const bool untouched = coefficients (n[i].num, n[i].numCount) == std::vector<float> ((size_t) n[i].numCount, planted)
                                && coefficients (n[i].den, n[i].denCount) == std::vector<float> ((size_t) n[i].denCount, planted);
            // Checks both directions: an element above the leaf that was missed fails, and so does
            // an unrelated element that was recomputed needlessly.
            EXPECT_EQ (untouched, c.above.count (i) == 0) << "E" << i;
        }
    }
}

TEST (VarnelStructCPP, HiBoostFrequencyTunesTheResonantPair)
{
    struct Case
    {
        float frequency;
        double capacitance, inductance;  // 0 = not pinned
    };

    // The inductance is pinned in every case, on both sides of the change from the lower fit to
    // the upper one between 16 and 20 kHz.
    const Case cases[] = {
        { 3000.0f,  15.12e-9, 0.1841 },
        { 28000.0f, 1.001e-9, 0.0320 },
        { 16000.0f, 0.0,      0.07373 },  // last point of the lower fit
        { 20000.0f, 0.0,      0.05796 },  // upper fit
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        BuiltVarnel v;
        v.model.setHiBoostFreq (c.frequency);
        EXPECT_EQ (v.model.hiBoostFrequency, c.frequency);

        if (c.capacitance > 0.0)
            EXPECT_NEAR (leafValue (v.model.network[2]), c.capacitance, c.capacitance * 1e-3);

        EXPECT_NEAR (leafValue (v.model.network[3]), c.inductance, c.inductance * 1e-3);
    }

    // Every switch position resonates close to its frequency.
    for (const auto f : hiBoostFrequencies)
    {
        BuiltVarnel v;
        v.model.setHiBoostFreq (f);
        // The resonance of a series pair is 1 / (2π√(LC)). For the 3000 Hz position, 0.1841 H and
        // 15.12e-9 F give about 3017 Hz, inside the 1 % allowed, which is 30 Hz there. The
        // capacitor and inductor must therefore be changed together.
        const double resonance = 1.0 / (juce::MathConstants<double>::twoPi
                                        * std::sqrt (leafValue (v.model.network[2]) * leafValue (v.model.network[3])));
        EXPECT_NEAR (resonance, f, f * 0.01) << f;
    }
}

TEST (VarnelStructCPP, BandSettersStoreTheirSettingAndMoveTheirComponents)
{
    // The pointer to member lets one loop read whichever setting a case changes. Components are
    // pairs of element index and expected value after the call.
    struct Case
    {
        const char* name;
        std::function<void (VarnelStructCPP&)> set;
        float VarnelStructCPP::*setting;
        float stored;
        std::vector<std::pair<int, double>> components;
    };

    // Knob settings are stored multiplied by ten, frequencies as given, even 2000 Hz, which lies
    // below the lowest HI CUT position. Two controls split a fixed total between a pair of
    // resistors: HI CUT moves E6 and E7 from 2107 + 1 as built, through 1054 + 1054, to 1 + 2107,
    // and the sum stays 2108. HI BOOST does the same with E0 and E1 around 20002. LO BOOST is not
    // linear: 3901 at 5 but 19969 at 10.
    const Case cases[] = {
        { "LO BOOST 5",       [] (auto& v) { v.setLoBoost (5.0f); },       &VarnelStructCPP::loBoost,      50,    { { 14, 3901 } } },
        { "LO BOOST 10",      [] (auto& v) { v.setLoBoost (10.0f); },      &VarnelStructCPP::loBoost,      100,   { { 14, 19969 } } },
        { "LO CUT 8",         [] (auto& v) { v.setLoCut (8.0f); },         &VarnelStructCPP::loCut,        80,    { { 10, 65693.2 } } },
        { "LO Hz 20",         [] (auto& v) { v.setLoFreq (20.0f); },       &VarnelStructCPP::loFrequency,  20,    { { 11, 32.630e-9 }, { 13, 590.0e-9 } } },
        { "LO Hz 60",         [] (auto& v) { v.setLoFreq (60.0f); },       &VarnelStructCPP::loFrequency,  60,    { { 11, 10.830e-9 }, { 13, 190.0e-9 } } },
        { "HI BOOST 10",      [] (auto& v) { v.setHiBoost (10.0f); },      &VarnelStructCPP::hiBoost,      100,   { { 0, 111 }, { 1, 19891 } } },
        { "HI BOOST CURVE 10",[] (auto& v) { v.setHiBoostCurve (10.0f); }, &VarnelStructCPP::hiBoostCurve, 100,   { { 4, 13027 } } },
        { "HI CUT 5",         [] (auto& v) { v.setHiCut (5.0f); },         &VarnelStructCPP::hiCut,        50,    { { 6, 1054 }, { 7, 1054 } } },
        { "HI CUT 10",        [] (auto& v) { v.setHiCut (10.0f); },        &VarnelStructCPP::hiCut,        100,   { { 6, 1 }, { 7, 2107 } } },
        { "HI CUT KHz 10k",   [] (auto& v) { v.setHiCutFreq (10000.0f); }, &VarnelStructCPP::hiCutFrequency, 10000, { { 9, 51.900e-9 } } },
        { "HI CUT KHz below", [] (auto& v) { v.setHiCutFreq (2000.0f); },  &VarnelStructCPP::hiCutFrequency, 2000,  { { 9, 103.651e-9 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BuiltVarnel v;
        c.set (v.model);
        EXPECT_FLOAT_EQ (v.model.*c.setting, c.stored);

        // The tolerance is relative, so the resistor of 1 left by HI CUT 10 may be off by only
        // 0.0002.
        for (const auto& [element, value] : c.components)
            EXPECT_NEAR (leafValue (v.model.network[element]), value, value * 2e-4) << "E" << element;
    }
}

// Setters update the network piece by piece, so an update that misses an element or depends on
// earlier settings would leave a trace. Only the last value of each control may matter, whatever
// came before it.
TEST (VarnelStructCPP, AnySequenceOfChangesEqualsAFreshBuild)
{
    for (const unsigned seed : { 1u, 2u, 3u, 4u, 5u })
    {
        SCOPED_TRACE (seed);
        std::mt19937 random (seed);
        const auto knob = [&] { return std::uniform_real_distribution<float> (0.0f, 10.0f) (random); };
        const auto pick = [&] (const auto& choices) { return choices[random() % std::size (choices)]; };

        BuiltVarnel changed;
        Settings last;

        // A control that is never drawn would keep its build-time components, which can differ
        // from those its setter produces. With eight equally likely controls, 300 steps make that
        // practically impossible: (7/8)^300 is about 4e-18.
        for (int step = 0; step < 300; ++step)
        {
            auto& v = changed.model;

            switch (random() % 8)
            {
                // The assignment inside the call records the same value that the model receives,
                // so last cannot drift away from the model.
                case 0: v.setLoFreq (last.loFrequency = pick (loFrequencies)); break;
                case 1: v.setLoBoost (last.loBoost = knob()); break;
                case 2: v.setLoCut (last.loCut = knob()); break;
                case 3: v.setHiBoostFreq (last.hiBoostFrequency = pick (hiBoostFrequencies)); break;
                case 4: v.setHiBoost (last.hiBoost = knob()); break;
                case 5: v.setHiBoostCurve (last.hiBoostCurve = knob()); break;
                case 6: v.setHiCutFreq (last.hiCutFrequency = pick (hiCutFrequencies)); break;
                default: v.setHiCut (last.hiCut = knob()); break;
            }
        }

        BuiltVarnel fresh;
        last.applyTo (fresh.model);

        expectSameNetwork (fresh.model.network, changed.model.network);
        expectSameSettings (fresh.model, changed.model);
    }
}

//==============================================================================
TEST (VarnelStructCPP, CopiesAndMovesOwnTheirNetwork)
{
    Settings settings;
    settings.loBoost = 6.0f;
    settings.hiBoostFrequency = 8000.0f;
    settings.hiBoost = 7.0f;
    settings.hiCut = 4.0f;

    // This model is never copied, moved or changed again, and serves as the reference for all the
    // checks below.
    BuiltVarnel expected;
    settings.applyTo (expected.model);
    const auto expectedResponse = passiveResponse (expected.model);

    // Held in an optional so that the original can be destroyed while its copy is still in use.
    std::optional<VarnelStructCPP> original;
    original.emplace();
    initializeVarnel (&*original);
    settings.applyTo (*original);

    VarnelStructCPP copy (*original);
    expectSameNetwork (expected.model.network, copy.network);
    // The copied links must point into the copy's own array; pointers taken over unchanged would
    // still lead into the original.
    expectLinksStayInside (copy.network);
    EXPECT_NE (copy.network[30].num, original->network[30].num);

    copy.setHiBoost (1.0f);                                  // the original does not follow
    expectSameNetwork (expected.model.network, original->network);
    // Puts the copy back to the reference setting, since its response is compared exactly further
    // down.
    copy.setHiBoost (7.0f);

    original.reset();                                        // nothing in the copy pointed into it
    EXPECT_EQ (passiveResponse (copy), expectedResponse);

    VarnelStructCPP moved (std::move (copy));
    expectSameNetwork (expected.model.network, moved.network);
    expectLinksStayInside (moved.network);
    expectReleased (copy.network);                           // the source is left released

    BuiltVarnel target;
    // Gives the target a state of its own, so that the assignment has something to overwrite.
    target.model.setLoCut (9.0f);
    target.model = moved;                                    // copy over a built network
    expectSameNetwork (expected.model.network, target.model.network);
    expectSameSettings (expected.model, target.model);

    BuiltVarnel moveTarget;
    moveTarget.model = std::move (target.model);             // move over a built network
    expectSameNetwork (expected.model.network, moveTarget.model.network);
    expectLinksStayInside (moveTarget.model.network);
    expectReleased (target.model.network);

    // The alias makes both assignments act on one object. An assignment that released its own
    // network before reading the source would lose it here.
    auto& self = moveTarget.model;
    self = moveTarget.model;
    self = std::move (moveTarget.model);
    expectSameNetwork (expected.model.network, moveTarget.model.network);
    EXPECT_EQ (passiveResponse (moveTarget.model), expectedResponse);

    // A released element has counts of -1, which a copy must not take as array sizes; the copy has
    // to come out released as well.
    VarnelStructCPP released (moveTarget.model);
    freeVarnel (&released);
    VarnelStructCPP copyOfReleased (released);               // copying a released model is harmless
    expectReleased (copyOfReleased.network);
}

TEST (VarnelStructCPP, ModelsHeldInAGrowingVectorStayIntact)
{
    // Owners keep models by value; a vector relocates them as it grows.
    std::vector<VarnelStructCPP> models;

    // Growth relocates the earlier models several times, and their internal links must follow each
    // time. The pairs of settings repeat only after 44 models (11 times 4), so all twenty differ
    // and a model in the wrong place would show.
    for (int i = 0; i < 20; ++i)
    {
        models.emplace_back();
        initializeVarnel (&models.back());
        models.back().setHiBoost ((float) (i % 11));
        models.back().setLoFreq (loFrequencies[i % 4]);
    }

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        BuiltVarnel fresh;
        fresh.model.setHiBoost ((float) (i % 11));
        fresh.model.setLoFreq (loFrequencies[i % 4]);
        expectLinksStayInside (models[(size_t) i].network);
        expectSameNetwork (fresh.model.network, models[(size_t) i].network);
    }
}

TEST (VarnelStructCPP, BuildingAgainReplacesTheNetwork)
{
    BuiltVarnel model;
    Settings settings;
    settings.hiBoost = 10.0f;
    settings.loFrequency = 100.0f;
    settings.applyTo (model.model);

    // Building resets the settings as well as the components, as the comparisons below require.
    initializeVarnel (&model.model);                         // no freeVarnel first
    BuiltVarnel fresh;
    expectSameNetwork (fresh.model.network, model.model.network);
    expectSameSettings (fresh.model, model.model);

    // The element-array overload has no settings and no owning model, so this test releases the
    // array itself at the end.
    CircuitElement bare[varnelElementCount];
    initializeVarnel (bare);
    // Moves E14 away from its built value of 1, so the second build has a change to undo.
    setComponentValue (&bare[14], 5000.0f);
    initializeVarnel (bare);
    expectSameNetwork (fresh.model.network, bare);
    freeVarnel (bare);
}

TEST (VarnelStructCPP, ReleasedNetworkIsInert)
{
    BuiltVarnel v;
    freeVarnel (&v.model);
    expectReleased (v.model.network);

    // Recalculating a released element must do nothing, although its coefficient arrays are null.
    for (auto& e : v.model.network)
        calculateElement (&e);

    Settings { 60.0f, 5.0f, 5.0f, 8000.0f, 5.0f, 5.0f, 10000.0f, 5.0f }.applyTo (v.model);
    expectReleased (v.model.network);

    PassiveGrid grid (logFrequencies (20.0, 20000.0, 8));
    applyVarnelToGraphData (&grid.data, &v.model);
    EXPECT_EQ (grid.gains, std::vector<float> (8, 1.0f));

    // A second release and null pointers must both be accepted. The casts choose between the
    // overloads for a model and for an element array, which a plain nullptr would leave ambiguous.
    freeVarnel (&v.model);
    freeVarnel (static_cast<VarnelStructCPP*> (nullptr));
    initializeVarnel (static_cast<VarnelStructCPP*> (nullptr));

    // An unbuilt model is just as inert.
    VarnelStructCPP unbuilt;
    unbuilt.setHiCut (3.0f);
    applyVarnelToGraphData (&grid.data, &unbuilt);
    EXPECT_EQ (grid.gains, std::vector<float> (8, 1.0f));
}

TEST (VarnelStructCPP, BuildAndFreeCyclesLeaveNothingBehind)
{
    // Every block a cycle allocates must be freed by the cycle: the call trap
    // counts both (LeakSanitizer checks the same where the trap is left out).
    qvtest::TrappedCallCounts counts;

    {
        // The trap lives in an inner scope and the counts outside it, so the assertions below run
        // when it is gone and their own allocations are not counted.
        const qvtest::ScopedCallTrap trap;
        CircuitElement bare[varnelElementCount];

        for (int cycle = 0; cycle < 200; ++cycle)
        {
            VarnelStructCPP v;
            initializeVarnel (&v);
            v.setHiBoostFreq (hiBoostFrequencies[cycle % 10]);

            VarnelStructCPP copy (v);
            initializeVarnel (&copy);
            copy = v;
            VarnelStructCPP moved (std::move (copy));
            // Here the destination already holds a network, which the move must release or hand
            // over rather than drop.
            moved = std::move (v);

            // The first call replaces the network left by the previous cycle and the second
            // replaces the one just built, so one release after the loop is enough.
            initializeVarnel (bare);
            initializeVarnel (bare);

            if (cycle % 2 == 0)
                freeVarnel (&moved);   // owners may free explicitly; the destructor then has nothing left to do
        }

        // Has to come before the counts are read, or the last network would appear as blocks never
        // released.
        freeVarnel (bare);
        counts = trap.getCounts();
    }

    if (qvtest::ScopedCallTrap::isAvailable())
    {
        // Guards against a trap that counted nothing, for which 0 == 0 would pass. Each cycle
        // calls initializeVarnel four times, so one block per element already gives 200 * 4 * 32 =
        // 25600, and the copies come on top.
        EXPECT_GT (counts.allocations, 200 * 4 * varnelElementCount);
        EXPECT_EQ (counts.releases, counts.allocations);
    }
}
