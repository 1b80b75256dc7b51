#pragma once

#include <cstdint>
#include <functional>

namespace qvtest
{
/** A millisecond clock that moves only when a test advances it. */
struct FakeClock
{
    explicit FakeClock (double startMs = 0.0) : nowMs (startMs) {}

    /** A time source reading this clock; the clock must outlive it. */
    std::function<double()> source()        { return [this] { return nowMs; }; }

    /** The same clock as a whole-millisecond counter (the kind the undo steps are timed by). */
    std::function<std::uint32_t()> counter() { return [this] { return (std::uint32_t) nowMs; }; }

    void advance (double ms)                { nowMs += ms; }

    double nowMs;
};
} // namespace qvtest
