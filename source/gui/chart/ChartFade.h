#pragma once

#include <juce_core/juce_core.h>

/**
    One opacity of the chart (0 … 1) that fades towards a target at a constant
    rate. Every fade of the chart lasts fadeMilliseconds from wherever the
    opacity stands when the target changes; the display refresh advances it.
*/
struct ChartFade
{
    /** Length of every fade of the chart, in milliseconds. */
    static constexpr double fadeMilliseconds = 250.0;

    /** Heads for newTarget from the current value, arriving after fadeMilliseconds. */
    void fadeTo (float newTarget) noexcept
    {
        target = newTarget;
        rate = (float) ((target - value) / fadeMilliseconds);
    }

    /** Moves by rate × elapsedMs, never past the target and never beyond 0 or 1
        on the side it comes from. */
    void advance (double elapsedMs) noexcept
    {
        const auto a = value + (float) (rate * elapsedMs);

        if (rate > 0.0f)
            value = a < 0.0f ? 0.0f : juce::jmin (a, target);
        else if (rate < 0.0f)
            value = a < target ? target : juce::jmin (a, 1.0f);
    }

    /** Lands on the target, limited to 0 … 1, and stops. */
    void finish() noexcept
    {
        value = juce::jlimit (0.0f, 1.0f, target);
        rate = 0.0f;
    }

    /** The opacity as a colour's alpha byte: 0 up to 0, 255 from 1 on. */
    juce::uint8 alphaByte() const noexcept
    {
        return value <= 0.0f ? 0 : value >= 1.0f ? 255 : (juce::uint8) juce::roundToInt (value * 255.0f);
    }

    float value = 0.0f;     ///< current opacity
    float target = 0.0f;    ///< opacity the fade leads to
    float rate = 0.0f;      ///< change per millisecond
};
