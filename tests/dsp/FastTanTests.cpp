#include <gtest/gtest.h>

#include "dsp/FastTan.h"

#include <cmath>

// The filter's sweeps take their coefficients from this tangent; it has to be
// as good as the library's over every angle a cutoff between 1e-6 Hz and 0.49
// times the sample rate produces.
TEST (FastTan, MatchesTheLibraryTangentToAFewUlp)
{
    constexpr double halfPi = 1.5707963267948966;
    double worst = 0.0;

    auto check = [&] (double x)
    {
        const auto expected = (double) std::tan ((long double) x);
        const auto error = std::abs (fastTanBelowHalfPi (x) - expected) / expected;
        worst = std::max (worst, error);
    };

    for (int i = 1; i <= 200000; ++i)
        check (0.98 * halfPi * i / 200000.0);

    for (double x = 1.0e-12; x < 0.1; x *= 1.01)
        check (x);

    check (halfPi * 0.5);
    check (std::nextafter (halfPi * 0.5, 0.0));
    check (std::nextafter (halfPi * 0.5, 1.0));

    EXPECT_LT (worst, 3.0 * std::numeric_limits<double>::epsilon()) << worst / std::numeric_limits<double>::epsilon() << " ulp";
}
