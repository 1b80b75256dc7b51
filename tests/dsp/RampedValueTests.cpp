/*
 * Checks how a RampedValue gets from its current value to a target in a fixed number of steps,
 * either by adding a constant or by multiplying by a constant ratio. The ramp length is set first,
 * then a ramp is started and advanced once per sample. A table covers both kinds of ramp; the
 * later tests look at the ratio between samples and at tiny, repeated and changed targets.
 */
#include <gtest/gtest.h>

#include "dsp/RampedValue.h"

namespace
{
    struct RampCase
    {
        const char* name;
        bool multiplicative;
        double start, newTarget;
        int steps;
        double expectedEnd;     // the target after the rule's limits
    };

    double advance (RampedValue& r, bool multiplicative)
    {
        return multiplicative ? r.advanceMultiplicative() : r.advanceLinear();
    }
}

TEST (RampedValue, LastSampleLandsExactlyOnTarget)
{
    const RampCase cases[] = {
        { "linear up",                 false, 0.0,    1.0,       4800, 1.0 },
        { "linear down",               false, 1.0,    0.0,       4410, 0.0 },
        { "linear dB",                 false, 0.0,   -10.0,      9600, -10.0 },
        { "linear awkward fraction",   false, 0.1,    0.7,        100, 0.7 },
        { "sweep up",                  true,  20.0,   20000.0,    960, 20000.0 },
        { "sweep down",                true,  18000.0, 5.0,      3840, 5.0 },
        { "fade in from zero",         true,  0.0,    1.0,        882, 1.0 },
        { "fade out stops at -120 dB", true,  1.0,    0.0,        960, RampedValue::multiplicativeFloor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both members start equal, so the snap in setRampLengthAndSnap leaves the value at
        // c.start.
        RampedValue r { c.start, c.start };
        r.setRampLengthAndSnap (c.steps);

        if (c.multiplicative)
            r.startMultiplicativeRamp (c.newTarget);
        else
            r.startLinearRamp (c.newTarget);

        double value = 0.0;

        // Stop one step short. In the case from 0.1 to 0.7 in 100 steps the value is then about
        // 0.694, and the next call must give 0.7 with no rounding left over.
        for (int i = 0; i < c.steps - 1; ++i)
            value = advance (r, c.multiplicative);

        EXPECT_FALSE (r.isSettled());
        EXPECT_NE (value, c.expectedEnd);

        EXPECT_EQ (advance (r, c.multiplicative), c.expectedEnd);
        EXPECT_TRUE (r.isSettled());
        EXPECT_EQ (advance (r, c.multiplicative), c.expectedEnd);
    }
}

TEST (RampedValue, MultiplicativeRampKeepsOneRatioPerSample)
{
    RampedValue r { 1.0, 1.0 };
    r.setRampLengthAndSnap (960);
    r.startMultiplicativeRamp (0.0);

    auto previous = r.currentValue;

    for (int i = 0; i < 959; ++i)
    {
        const auto value = r.advanceMultiplicative();
        // The target of 0 becomes 1e-6, because no ratio can reach zero. Each step then multiplies
        // by about 0.98571.
        EXPECT_NEAR (value / previous, std::pow (1.0e-6, 1.0 / 960.0), 1.0e-12);
        previous = value;
    }
}

TEST (RampedValue, StartRules)
{
    // A target within 1e-6 is taken at once.
    RampedValue r { 0.5, 0.5 };
    r.setRampLengthAndSnap (100);
    r.startLinearRamp (0.5 + 0.9e-6);
    EXPECT_TRUE (r.isSettled());
    EXPECT_EQ (r.currentValue, 0.5 + 0.9e-6);

    // Re-sending the target being approached leaves the ramp alone.
    r.startLinearRamp (1.0);
    // 30 of 100 steps from about 0.5 to 1.0 bring the value to about 0.65, so the restart below
    // gets a step of about -0.0065.
    for (int i = 0; i < 30; ++i)
        r.advanceLinear();

    const auto before = r;
    r.startLinearRamp (1.0);
    EXPECT_EQ (r, before);

    // A new target restarts from the present value with the full length.
    const auto from = r.currentValue;
    r.startLinearRamp (0.0);
    EXPECT_EQ (r.countdown, 100);
    EXPECT_DOUBLE_EQ (r.step, -from / 100.0);

    // setRampLengthAndSnap settles where the ramp was heading.
    r.setRampLengthAndSnap (4800);
    EXPECT_TRUE (r.isSettled());
    EXPECT_EQ (r.currentValue, 0.0);
    EXPECT_EQ (r.stepsToTarget, 4800);
}
