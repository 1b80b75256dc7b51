#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/**
    A value that moves to a target over a fixed number of samples, advanced once
    per sample either linearly (an increment per sample) or multiplicatively (a
    factor per sample, for sweeps that should be even on a log scale).

    The ramp's last sample is the target itself, never the accumulated sum or
    product, so a settled ramp sits exactly where it was sent.

    A plain record: the owner decides which thread touches it, and a ramp is
    always advanced by the same rule that started it.
*/
struct RampedValue
{
    /** Smallest magnitude a multiplicative ramp starts from or stops at (-120 dB). */
    static constexpr double multiplicativeFloor = 1.0e-6;

    /** Targets closer than this to the current value are taken at once, without a ramp. */
    static constexpr double snapDistance = 1.0e-6;

    RampedValue() = default;

    /** Creates a settled ramp at initialValue heading for initialTarget. */
    RampedValue (double initialValue, double initialTarget) noexcept
        : currentValue (initialValue), target (initialTarget) {}

    //==============================================================================
    /** Sets the length of the next ramps in samples (at least 1) and settles the
        value on its target at once. */
    void setRampLengthAndSnap (int numSamples) noexcept
    {
        jassert (numSamples > 0);
        stepsToTarget = juce::jmax (1, numSamples);
        snapToTarget();
    }

    /** Ends any running ramp on its target. */
    void snapToTarget() noexcept
    {
        currentValue = target;
        countdown = 0;
    }

    /** Places the value and its target at v, with no ramp running. */
    void setCurrentAndTargetValue (double v) noexcept
    {
        currentValue = target = v;
        countdown = 0;
    }

    /** Starts a linear ramp to newTarget.
        A target within snapDistance is taken at once; the target already being
        approached leaves the running ramp alone; anything else restarts the ramp
        from the present value with the full length. */
    void startLinearRamp (double newTarget) noexcept
    {
        if (std::abs (newTarget - currentValue) < snapDistance)
        {
            target = currentValue = newTarget;
            countdown = 0;
        }
        else if (newTarget != target)
        {
            target = newTarget;
            step = (newTarget - currentValue) / stepsToTarget;
            countdown = stepsToTarget;
        }
    }

    /** Starts a multiplicative ramp to newTarget.
        As the linear rule, except that start and end are kept at or above
        multiplicativeFloor, so a fade to or from zero is linear in dB. */
    void startMultiplicativeRamp (double newTarget) noexcept
    {
        if (std::abs (newTarget - currentValue) < snapDistance)
        {
            target = currentValue = newTarget;
            countdown = 0;
        }
        else if (newTarget != target)
        {
            currentValue = juce::jmax (multiplicativeFloor, currentValue);
            target = juce::jmax (multiplicativeFloor, newTarget);
            step = std::pow (target / currentValue, 1.0 / stepsToTarget);
            countdown = stepsToTarget;
        }
    }

    //==============================================================================
    /** Advances a linear ramp by one sample and returns that sample's value. */
    double advanceLinear() noexcept
    {
        if (countdown == 0)
            return currentValue;

        if (--countdown == 0)
            currentValue = target;
        else
            currentValue += step;

        return currentValue;
    }

    /** Advances a multiplicative ramp by one sample and returns that sample's value. */
    double advanceMultiplicative() noexcept
    {
        if (countdown == 0)
            return currentValue;

        if (--countdown == 0)
            currentValue = target;
        else
            currentValue *= step;

        return currentValue;
    }

    /** True while no ramp runs. */
    bool isSettled() const noexcept     { return countdown == 0; }

    bool operator== (const RampedValue& other) const noexcept
    {
        return stepsToTarget == other.stepsToTarget && countdown == other.countdown
            && currentValue == other.currentValue && target == other.target && step == other.step;
    }

    bool operator!= (const RampedValue& other) const noexcept   { return ! operator== (other); }

    //==============================================================================
    juce::int32 stepsToTarget = 100;    ///< length of a ramp in samples
    juce::int32 countdown = 0;          ///< samples left in the running ramp; 0 = settled
    double currentValue = 0.0;          ///< the value now
    double target = 0.0;                ///< the value the ramp ends on
    double step = 0.0;                  ///< increment (linear) or factor (multiplicative) per sample
};
