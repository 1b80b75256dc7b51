#pragma once

#include <functional>

namespace qvtest
{
/** A millisecond clock that moves only when a test advances it. */
struct FakeClock
{
    explicit FakeClock (double startMs = 0.0) : nowMs (startMs) {}

    /** A time source reading this clock; the clock must outlive it. */
    std::function<double()> source()        { return [this] { return nowMs; }; }

    void advance (double ms)                { nowMs += ms; }

    double nowMs;
};
} // namespace qvtest
