#pragma once

#include "curve/CircuitElement.h"

//==============================================================================
/** Number of elements in a passive network: E0..E15 are the components the
    front-panel controls move, E16..E31 the combinations above them.
*/
constexpr int varnelElementCount = 32;

/** Index of the top branch of the network; the response is
    Z(bottom) / (Z(top) + Z(bottom)). */
constexpr int varnelTopBranch = 30;

/** Index of the bottom branch of the network. */
constexpr int varnelBottomBranch = 31;

/** Builds the unit's passive equaliser into the varnelElementCount elements
    starting at network, with every component at its value for all knobs at 0,
    and computes the combinations.

    The array must hold elements that are default-constructed, released, or
    built by an earlier call: whatever they still hold is released first.
*/
void initializeVarnel (CircuitElement* network);

/** Releases every element of a network (arrays freed, counts -1, no links,
    type elementNone). Calling it again, or on a never-built network, is safe.
*/
void freeVarnel (CircuitElement* network);

//==============================================================================
/** The band settings of one curve beside the network that models them.

    The eight settings are the owner's record of what it last set (knob values
    0..10 are stored times 10); the network never reads them. The band setters
    store their setting and move the components of their band.

    The network links its elements by address. Copying deep-copies the arrays and
    re-links the copy to itself; moving hands the arrays over and re-links them,
    leaving the source released. The destructor releases the network, so an
    explicit freeVarnel before it is allowed but not needed.
*/
struct VarnelStructCPP
{
    VarnelStructCPP() = default;
    VarnelStructCPP (const VarnelStructCPP& other);
    VarnelStructCPP (VarnelStructCPP&& other) noexcept;
    VarnelStructCPP& operator= (const VarnelStructCPP& other);
    VarnelStructCPP& operator= (VarnelStructCPP&& other) noexcept;
    ~VarnelStructCPP();

    /** LO BOOST: stores x times 10 and sets E14 from the knob's taper. x in 0..10. */
    void setLoBoost (const float& x);

    /** LO CUT: stores x times 10 and sets E10 from the knob's taper. x in 0..10. */
    void setLoCut (const float& x);

    /** LO Hz: stores the frequency in Hz and fits E11 and E13 to it. */
    void setLoFreq (const float& frequency);

    /** HI BOOST: stores x times 10 and sets the E0 / E1 divider. x in 0..10. */
    void setHiBoost (const float& x);

    /** HI BOOST CURVE (bandwidth): stores x times 10 and sets E4. x in 0..10. */
    void setHiBoostCurve (const float& x);

    /** HI BOOST KHz: stores the frequency in Hz and fits the resonant pair E2, E3
        so that it resonates close to it. */
    void setHiBoostFreq (const float& frequency);

    /** HI CUT: stores x times 10 and sets the E6 / E7 divider. x in 0..10. */
    void setHiCut (const float& x);

    /** HI CUT KHz: stores the frequency in Hz and fits E9 to it (the fit is
        limited to 5000..20000 Hz). */
    void setHiCutFreq (const float& frequency);

    float loFrequency = 20.0f;         ///< LO frequency, Hz
    float loBoost = 0.0f;              ///< LO BOOST knob times 10
    float loCut = 0.0f;                ///< LO CUT knob times 10
    float hiBoostFrequency = 3000.0f;  ///< HI BOOST frequency, Hz
    float hiBoost = 0.0f;              ///< HI BOOST knob times 10
    float hiBoostCurve = 0.0f;         ///< HI BOOST CURVE knob times 10
    float hiCutFrequency = 5000.0f;    ///< HI CUT frequency, Hz
    float hiCut = 0.0f;                ///< HI CUT knob times 10

    CircuitElement network[varnelElementCount];  ///< E0..E31; empty until initializeVarnel
};

/** Resets the settings to their creation values and (re)builds the network. */
void initializeVarnel (VarnelStructCPP* varnel);

/** Releases the network's arrays. */
void freeVarnel (VarnelStructCPP* varnel);
