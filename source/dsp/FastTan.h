#pragma once

#include <algorithm>

/**
    tan (x) for 0 <= x < pi/2, within a few units in the last place of double
    precision, written without branches or calls so that a loop over it
    vectorises. Used where filter coefficients change on every sample.

    Above pi/4 it uses tan (x) = 1 / tan (pi/2 - x); pi/2 - x is exact there,
    with the low part of pi/2 added back. On [0, pi/4] sin and cos come from
    their Taylor series, cut where the next term is below 1e-17.
*/
inline double fastTanBelowHalfPi (double x) noexcept
{
    constexpr double halfPiHigh = 1.5707963267948966;
    constexpr double halfPiLow = 6.123233995736766e-17;

    // The smaller of x and pi/2 - x, as a minimum so that the compiler need
    // not branch (and may vectorise).
    const auto reflected = (halfPiHigh - x) + halfPiLow;
    const auto upper = reflected < x;
    const auto r = std::min (x, reflected);
    const auto r2 = r * r;

    const auto sinR = r * (1.0 + r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0
                    + r2 * (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0
                    + r2 * (1.0 / 355687428096000.0)))))))));

    const auto cosR = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0
                    + r2 * (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0
                    + r2 * (1.0 / 20922789888000.0 + r2 * (-1.0 / 6402373705728000.0)))))))));

    const auto numerator = upper ? cosR : sinR;
    const auto denominator = upper ? sinR : cosR;
    return numerator / denominator;
}
