#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/** Kinds of circuit element. Leaves hold one component value; combinations are
    computed from their operands. The codes are stored in CircuitElement::type.
*/
enum CircuitElementType : int
{
    elementNone      = 0,  ///< released or never built
    elementResistor  = 1,  ///< Z = R              num [R],    den [1]
    elementCapacitor = 2,  ///< Z = 1 / (C s)      num [1],    den [0, C]
    elementInductor  = 3,  ///< Z = L s            num [0, L], den [1]
    elementSeries    = 4,  ///< Za + Zb
    elementParallel  = 5,  ///< Za Zb / (Za + Zb)
    elementStarArm   = 6   ///< Za Zb / (Za + Zb + Zc): one arm of the star equivalent to the delta a, b, c
};

//==============================================================================
/** One impedance of the passive network, kept as a rational function of the
    complex frequency s (radians per second):

        Z(s) = (num[0] + num[1] s + num[2] s^2 + ...) / (den[0] + den[1] s + ...)

    Component values are in ohms, farads and henries.

    A combination remembers the elements it is computed from (operand) and every
    element remembers the elements computed from it (parent), so that changing a
    leaf recomputes exactly the chain above it.

    The coefficient arrays are malloc'ed when the element is built and released
    by the network's free function; their lengths never change after that, so a
    recomputation allocates nothing. An element is linked to its neighbours by
    address, so it can be neither copied nor moved.
*/
struct CircuitElement
{
    CircuitElement() = default;

    float* num = nullptr;                          ///< numerator, ascending powers of s; owned
    float* den = nullptr;                          ///< denominator, ascending powers of s; owned
    int numCount = 0;                              ///< number of numerator coefficients
    int denCount = 0;                              ///< number of denominator coefficients
    CircuitElement* parent[3] = {};                ///< elements computed from this one, recomputed after it
    CircuitElement* operand[3] = {};               ///< elements this one is computed from
    int type = elementNone;                        ///< a CircuitElementType

    JUCE_DECLARE_NON_COPYABLE (CircuitElement)
};

//==============================================================================
/** Makes e the series combination a + b and computes it.

    Allocates e's arrays (releasing any it held), links e to its operands and
    makes e the first parent of a and of b. Does nothing when an argument is
    missing, unbuilt, or e is one of its own operands.
*/
void initializeSeries (CircuitElement* e, CircuitElement* a, CircuitElement* b);

/** Makes e the parallel combination a * b / (a + b) and computes it; otherwise
    the same as initializeSeries.
*/
void initializeParallel (CircuitElement* e, CircuitElement* a, CircuitElement* b);

/** Recomputes e from its operands (combinations only), then every element built
    on it, recursively.

    An element whose operands do not fit its type, or whose arrays are too short
    for the result, keeps its previous coefficients. A null e does nothing.
*/
void calculateElement (CircuitElement* e);

/** Writes a component value into a leaf (resistor: ohms, capacitor: farads,
    inductor: henries) and recomputes each of its parents in order. Does nothing
    for an element that is not a built leaf.
*/
void setComponentValue (CircuitElement* leaf, float value);

/** Releases e's coefficient arrays and leaves it in the released state: no
    arrays, both counts -1, no links, type elementNone.
*/
void releaseElement (CircuitElement* e);
