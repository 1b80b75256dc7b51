/*
 * Turns the unit's control settings into component values for a network per channel, and draws the
 * correction curve, the inverse in decibels of each network's response plus the gain setting.
 * Parameter callbacks translate a knob or choice into component values, publish them through
 * atomics and then request a recalculation. The recalculation copies changed components into the
 * networks before it evaluates them, so callbacks never touch a network themselves. ploterInit
 * must have sized the curve and frequency blocks first, since a channel with an empty block is
 * skipped.
 */
#include "analysis/VHRNq_FilterSpectralPlot.h"

#include "core/HRNqParamsManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using namespace ParamData;

//==============================================================================
// The unit's component values.

/** Resistance steps of the LO BOOST and LO CUT pots per knob index 0..100. */
constexpr float stepTaper[101] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    84, 89, 94, 99, 108, 111, 117, 124, 131, 138, 146, 155, 164, 173, 183, 193, 204, 216, 228, 241, 255
};

/** Resistance steps of the HI BOOST CURVE pot per knob index 0..100. */
constexpr float curveSteps[101] = {
    0, 2, 3, 5, 7, 8, 10, 12, 13, 15, 17, 18, 20, 22, 23, 25, 27, 28, 30, 32,
    33, 35, 37, 38, 40, 42, 43, 45, 47, 48, 50, 52, 53, 55, 57, 58, 60, 62, 63, 65,
    67, 68, 70, 72, 73, 75, 77, 78, 80, 82, 84, 85, 87, 89, 90, 92, 94, 95, 97, 99,
    100, 102, 104, 105, 107, 109, 110, 112, 114, 115, 117, 119, 120, 122, 124, 125, 127, 129, 130, 132,
    134, 135, 137, 139, 140, 142, 144, 145, 147, 149, 150, 152, 154, 155, 157, 159, 160, 162, 164, 165, 167
};

// The e-numbers match the element indices below: e11 goes to loCutCap (11), e13 to loBoostCap
// (13), e2 and e3 to hiBoostCap and hiBoostCoil, e9 to hiCutCap. The hz field enters no
// calculation; it only identifies the row when a change is looked for, so it must differ between
// the rows of a table.
struct LoFrequencyChoice    { float hz, e11, e13; };
struct HiBoostChoice        { float hz, e2, e3; };
struct HiCutChoice          { float hz, e9; };

constexpr float nF = 1.0e-9f;

// Row order is the parameter's choice index, so a row moved or inserted changes what a stored
// setting selects. The same holds for the two tables that follow.
constexpr LoFrequencyChoice loFrequencies[] = {
    { 20.0f,  47.0f * nF, 1000.0f * nF },
    { 30.0f,  22.0f * nF, 470.0f * nF },
    { 60.0f,  10.0f * nF, 220.0f * nF },
    { 100.0f, 7.8f * nF,  150.0f * nF }
};

// Capacitance is in farads and inductance in henries. Each pair resonates near its hz: 15 nF with
// 0.185 H gives 1 / (2 pi sqrt (LC)), about 3021 Hz, for the 3000 Hz row.
constexpr HiBoostChoice hiBoostFrequencies[] = {
    { 3000.0f,  15.0f * nF,   0.185f },
    { 4000.0f,  11.5f * nF,   0.136f },
    { 5000.0f,  8.9f * nF,    0.113f },
    { 6000.0f,  6.9f * nF,    0.102f },
    { 8000.0f,  4.31f * nF,   0.092f },
    { 10000.0f, 2.858f * nF,  0.089f },
    { 12000.0f, 2.04f * nF,   0.087f },
    { 16000.0f, 1.322f * nF,  0.075f },
    { 20000.0f, 1.095f * nF,  0.058f },
    { 28000.0f, 1.0f * nF,    0.032f }
};

constexpr HiCutChoice hiCutFrequencies[] = {
    { 5000.0f,  127.0f * nF },
    { 10000.0f, 44.0f * nF },
    { 20000.0f, 22.0f * nF }
};

/** The unit's HI CUT knob positions and the resistance of E6 at each. */
constexpr float hiCutPositions[34] = {
    0.0f, 0.3f, 0.7f, 1.1f, 1.4f, 1.8f, 2.2f, 2.5f, 2.9f, 3.3f, 3.7f, 4.0f, 4.4f, 4.8f, 5.1f, 5.5f, 5.9f,
    6.2f, 6.6f, 7.0f, 7.4f, 7.7f, 7.9f, 8.1f, 8.3f, 8.5f, 8.7f, 8.8f, 9.0f, 9.2f, 9.4f, 9.6f, 9.8f, 10.0f
};

// Paired with hiCutPositions by index, so both tables must keep the same length and order, and the
// positions must ascend for the binary search in hiCutResistance.
constexpr float hiCutResistors[34] = {
    2107, 2029, 1951, 1873, 1795, 1717, 1639, 1561, 1483, 1405, 1327, 1249, 1171, 1093, 1015, 937, 859,
    781, 703, 625, 547, 469, 430, 391, 352, 313, 261, 235, 196, 157, 118, 79, 40, 1
};

// The components each control moves.
enum : int
{
    // Indices into a network's elements and also into the published and applied arrays. 5, 8 and
    // 12 are left out because no control here writes them.
    hiBoostUpper = 0, hiBoostLower = 1, hiBoostCap = 2, hiBoostCoil = 3, hiBoostCurveR = 4,
    hiCutUpper = 6, hiCutLower = 7, hiCutCap = 9, loCutR = 10, loCutCap = 11, loBoostCap = 13, loBoostR = 14
};

// A component missing from this list would still be published but would never reach the networks.
constexpr int controlledLeaves[] = { hiBoostUpper, hiBoostLower, hiBoostCap, hiBoostCoil, hiBoostCurveR, hiCutUpper,
                                     hiCutLower, hiCutCap, loCutR, loCutCap, loBoostCap, loBoostR };

//==============================================================================
/** A knob position 0..10 as a table index 0..100: the nearest step, halves to
    even. A value that is not a number counts as 0. */
size_t knobIndex (float position) noexcept
{
    // NaN is replaced before limiting, so the result stays within 0..100 and fits the 101-entry
    // tables. Position 0.25 gives 2.5 and so index 2.
    const auto limited = std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 10.0f, position);
    return (size_t) std::nearbyint (10.0f * limited);
}

/** A choice value as an index of a table of numChoices entries: the nearest
    integer, halves to even; anything outside the table (or not a number)
    selects the last entry. */
size_t choiceIndex (float value, size_t numChoices) noexcept
{
    const auto last = numChoices - 1;

    if (! std::isfinite (value))
        return last;

    // With four choices, -0.4 rounds to minus zero and selects entry 0, while -1 and 3.5 (rounded
    // to 4) both select entry 3. The range is checked before the cast, which is undefined for a
    // float size_t cannot hold.
    const auto index = std::nearbyint (value);
    return index >= 0.0f && index < (float) numChoices ? (size_t) index : last;
}

/** The HI CUT resistance of the unit position nearest to a knob position; a
    tie takes the upper position. */
float hiCutResistance (float position) noexcept
{
    const auto v = std::isnan (position) ? 0.0f : position;
    const auto* first = std::begin (hiCutPositions);
    const auto* last = std::end (hiCutPositions);
    // Finds the first position not below v. For 8.85 that is 9.0; its lower neighbour 8.8 is
    // nearer, so the result is 235. For 5.0 the neighbours are 4.8 and 5.1, and the upper one
    // gives 1015.
    const auto* upper = std::lower_bound (first, last, v);

    // Zero and anything below it end here, which also keeps the step back to the lower neighbour
    // inside the table.
    if (upper == first)
        return hiCutResistors[0];

    if (upper == last)
        return hiCutResistors[std::size (hiCutResistors) - 1];

    const auto* lower = upper - 1;
    const auto nearest = (v - *lower) < (*upper - v) ? lower : upper;
    return hiCutResistors[nearest - first];
}
} // namespace

//==============================================================================
VHRNq_FilterSpectralPlot::VHRNq_FilterSpectralPlot (HRNqParamsManager& registryToFollow)
    : QvFilterSpectralPlot (false),
      registry (registryToFollow)
{
    // NaN equals nothing, so the first value published for a component is always taken as a
    // change.
    appliedComponents.fill (std::numeric_limits<float>::quiet_NaN());

    // Here NaN means not published yet; applyPublishedComponents leaves such a component as the
    // network's initialization set it.
    for (auto& component : publishedComponents)
        component = std::numeric_limits<float>::quiet_NaN();

    // Within the knobs' range the cached values are positive, so -1 lets the first notification of
    // each control through. This must precede the registration below, which calls
    // paramValueChanged at once.
    cachedControls.fill (-1.0f);

    for (auto& network : networks)
        initializeVarnel (network);

    // Delivered at once: the networks' setting is complete before the plot is installed.
    for (int id = engage; id <= gain; ++id)
        registry.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

VHRNq_FilterSpectralPlot::~VHRNq_FilterSpectralPlot()
{
    // Listeners go before the networks are freed, so no notification reaches a half-destroyed
    // plot. Ids the registry does not have are passed over.
    for (int id = engage; id <= gain; ++id)
        if (id < registry.getNumParams())
            registry.removeParamListener (this, id);

    for (auto& network : networks)
        freeVarnel (network);
}

//==============================================================================
void VHRNq_FilterSpectralPlot::paramValueChanged (int id, float value)
{
    if (id == engage)
    {
        // The unit's bypass switches the correction off and on at once.
        const auto on = value > 0.5f;

        // The exchange stores the new state and returns the old one, so a repeated value requests
        // nothing.
        if (engaged.exchange (on) != on)
            requestPlotRecalculation();

        return;
    }

    if (id == gain)
    {
        if (value != cachedGain)
        {
            cachedGain = value;
            gainDb = value;
            requestPlotRecalculation();
        }

        return;
    }

    // Each control: the value it stands for, and the components it sets.
    float cached;

    // The first switch reduces the value to what the unit can tell apart, the second publishes it.
    // LO BOOST at 8.0 is index 80, taper step 84, so 84 * 78 + 1 = 6553 ohms. The added 1 keeps a
    // resistance above zero at step 0.
    switch (id)
    {
        case loBoost:       cached = stepTaper[knobIndex (value)] * 78.0f + 1.0f;     break;
        case loCut:         cached = stepTaper[knobIndex (value)] * 780.0f + 1.0f;    break;
        case hiBoostCurve:  cached = curveSteps[knobIndex (value)] * 78.0f + 1.0f;    break;
        // Unlike the other knobs, this one is not rounded to a table step, so even a small move
        // counts as a change.
        case hiBoost:       cached = ((std::isnan (value) ? 0.0f : value) * 255.0f) / 10.0f * 78.0f + 1.0f; break;
        case hiCut:         cached = hiCutResistance (value);                         break;
        case loHz:          cached = loFrequencies[choiceIndex (value, std::size (loFrequencies))].hz;           break;
        case hiBoostKHz:    cached = hiBoostFrequencies[choiceIndex (value, std::size (hiBoostFrequencies))].hz; break;
        case hiCutKHz:      cached = hiCutFrequencies[choiceIndex (value, std::size (hiCutFrequencies))].hz;     break;
        default:            return;
    }

    // A move within one step of the unit changes no component.
    auto& last = cachedControls[(size_t) id - loBoost];

    // LO BOOST moved from 5.01 to 5.04 stays at index 50 and stops here, sparing a recalculation.
    if (last == cached)
        return;

    last = cached;

    switch (id)
    {
        case loBoost:       publishComponent (loBoostR, cached);    break;
        case loCut:         publishComponent (loCutR, cached);      break;
        case hiBoostCurve:  publishComponent (hiBoostCurveR, cached); break;

        // The two parts of the pot always add up to 20002: position 0 gives 20001 and 1, position
        // 10 gives 111 and 19891. They are stored separately, so a pass may catch only the first;
        // the request after the switch follows both.
        case hiBoost:
            publishComponent (hiBoostUpper, 20002.0f - cached);
            publishComponent (hiBoostLower, cached);
            break;

        // The parts add up to 2108, so the table's extremes 2107 and 1 simply swap places and
        // neither part reaches zero.
        case hiCut:
            publishComponent (hiCutUpper, cached);
            publishComponent (hiCutLower, 2108.0f - cached);
            break;

        case loHz:
        {
            const auto& choice = loFrequencies[choiceIndex (value, std::size (loFrequencies))];
            publishComponent (loCutCap, choice.e11);
            publishComponent (loBoostCap, choice.e13);
            break;
        }

        case hiBoostKHz:
        {
            const auto& choice = hiBoostFrequencies[choiceIndex (value, std::size (hiBoostFrequencies))];
            publishComponent (hiBoostCap, choice.e2);
            publishComponent (hiBoostCoil, choice.e3);
            break;
        }

        case hiCutKHz:
            publishComponent (hiCutCap, hiCutFrequencies[choiceIndex (value, std::size (hiCutFrequencies))].e9);
            break;

        default:
            break;
    }

    // Raised after the values are published, so the worker sees them.
    requestPlotRecalculation();
}

void VHRNq_FilterSpectralPlot::publishComponent (int element, float value) noexcept
{
    publishedComponents[(size_t) element].store (value);
}

void VHRNq_FilterSpectralPlot::applyPublishedComponents() noexcept
{
    // One applied value stands for all networks, because a change is written to every network
    // before it is recorded. Unchanged components cost only a comparison.
    for (const auto element : controlledLeaves)
    {
        const auto value = publishedComponents[(size_t) element].load();
        auto& applied = appliedComponents[(size_t) element];

        if (std::isnan (value) || value == applied)
            continue;

        for (auto& network : networks)
            setComponentValue (&network[element], value);

        applied = value;
    }
}

//==============================================================================
int VHRNq_FilterSpectralPlot::ploterInit (double newSampleRate, int fftSize, std::vector<juce::MemoryBlock>& curves,
                                          std::vector<juce::MemoryBlock>& omegas)
{
    sampleRate = newSampleRate;
    pointCount = fftSize;

    // Returning 0 leaves the blocks and grids as they were and avoids the division by fftSize
    // below.
    if (fftSize < 1 || juce::roundToInt (newSampleRate) < 1)
        return 0;

    // The grid runs from 0 up to one bin below the full sample rate, in radians per second. At
    // 48000 Hz with 4096 points a bin is 11.71875 Hz wide, so point 1 lies at about 73.6.
    const auto binWidth = (float) newSampleRate / (float) fftSize;

    for (size_t c = 0; c < curves.size(); ++c)
    {
        // Only the channels the plot has a network and a grid for get a curve.
        if (c >= (size_t) maxChannels || c >= omegas.size())
        {
            // An emptied block gives a count below 1 in recalculatePlotGraph, which then skips the
            // channel.
            curves[c].reset();

            if (c < omegas.size())
                omegas[c].reset();

            continue;
        }

        curves[c].setSize ((size_t) fftSize * sizeof (float), true);
        omegas[c].setSize ((size_t) fftSize * sizeof (float), true);

        // The grid keeps raw pointers into the blocks and owns nothing; resizing a block makes
        // them stale, so recalculatePlotGraph sets them again on each pass.
        auto& grid = grids[c];
        grid.count = fftSize;
        grid.gain = static_cast<float*> (curves[c].getData());
        grid.omega = static_cast<float*> (omegas[c].getData());

        for (int j = 0; j < fftSize; ++j)
            grid.omega[j] = (float) j * binWidth * 2.0f * juce::MathConstants<float>::pi;
    }

    return fftSize;
}

void VHRNq_FilterSpectralPlot::recalculatePlotGraph (std::vector<juce::MemoryBlock>& curves,
                                                     std::vector<juce::MemoryBlock>& omegas)
{
    // Components, bypass state and gain are read once, before the loop, so the channels of one
    // pass share the same setting.
    applyPublishedComponents();
    const auto on = engaged.load();
    const auto gainToRemove = gainDb.load();

    for (size_t c = 0; c < curves.size() && c < (size_t) maxChannels; ++c)
    {
        auto& block = curves[c];
        const auto count = (int) (block.getSize() / sizeof (float));

        if (count < 1)
            continue;

        auto* curve = static_cast<float*> (block.getData());

        if (! on)
        {
            // With the correction off, the curve is flat at 0 dB and the gain setting is left out
            // as well.
            juce::FloatVectorOperations::clear (curve, count);
            continue;
        }

        // The grid refers to this channel's blocks as they are now.
        auto& grid = grids[c];
        grid.gain = curve;
        // A frequency block shorter than the curve would be read past its end, so it is not used
        // and the grid's count becomes 0.
        grid.omega = c < omegas.size() && omegas[c].getSize() >= block.getSize()
                         ? static_cast<float*> (omegas[c].getData())
                         : nullptr;
        grid.count = grid.omega != nullptr ? count : 0;

        // Unity is 0 dB, the neutral start for the network's response.
        juce::FloatVectorOperations::fill (curve, 1.0f, count);
        applyVarnelToGraphData (&grid, networks[c]);

        for (int j = 0; j < count; ++j)
        {
            const auto g = curve[j];
            // Zero has no finite logarithm, and a negative or NaN gain yields NaN; both are
            // replaced by -10000 dB. The sign is then turned to make a correction: a gain of 2
            // (6.02 dB) with a setting of 3 dB gives -9.02.
            const auto db = g != 0.0f ? 20.0f * std::log10 (g) : -10000.0f;
            curve[j] = -((std::isnan (db) ? -10000.0f : db) + gainToRemove);
        }
    }
}
