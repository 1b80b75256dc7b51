#pragma once

#include "curve/CircuitElement.h"

#include <complex>

namespace qvtest
{
/** The component value a leaf holds, read from the slot its kind keeps it in
    (ohms, farads or henries); 0 for an element that is not a leaf. */
inline double leafValue (const CircuitElement& e)
{
    switch (e.type)
    {
        case elementResistor:  return e.num[0];
        case elementCapacitor: return e.den[1];
        case elementInductor:  return e.num[1];
        default:               return 0.0;
    }
}

/** The unit's response computed straight from the impedances of its
    components: a divider whose top branch is E0 in series with (E1 parallel to
    the resonant chain E2..E5) plus one star arm of the delta (E15, E23, E25),
    and whose bottom branch is (E13 parallel to E14) plus another arm. The
    12.5 makes up the insertion loss. */
inline double referenceResponse (const CircuitElement* n, double omega)
{
    using Complex = std::complex<double>;

    const auto z = [&] (int i) -> Complex
    {
        const double v = leafValue (n[i]);

        switch (n[i].type)
        {
            case elementResistor:  return v;
            case elementCapacitor: return 1.0 / Complex (0.0, omega * v);
            default:               return Complex (0.0, omega * v);
        }
    };

    const auto parallel = [] (Complex a, Complex b) { return a * b / (a + b); };

    const Complex hiCutSide = z (6) + parallel (z (7), z (8) + z (9));
    const Complex loCutSide = parallel (z (10), z (11)) + z (12);
    const Complex fixedSide = z (15);
    const Complex deltaSum = hiCutSide + loCutSide + fixedSide;

    const Complex top = z (0) + parallel (z (1), z (2) + z (3) + z (4) + z (5)) + loCutSide * hiCutSide / deltaSum;
    const Complex bottom = parallel (z (13), z (14)) + fixedSide * hiCutSide / deltaSum;

    return 12.5 * std::abs (bottom / (top + bottom));
}
} // namespace qvtest
