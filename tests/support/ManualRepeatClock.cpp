/*
 * Keeps a list of running repeats and a virtual time that only advance moves. Each advance
 * repeatedly picks the earliest due repeat, sets the time to it and calls that button's
 * timerCallback, until nothing is due within the span.
 */
#include "ManualRepeatClock.h"

namespace qvtest
{
void ManualRepeatClock::start (HRNq_Button& button, int intervalMs)
{
    // Dropping an existing entry first keeps one repeat per button, and a restart counts its
    // interval afresh.
    stop (button);
    running.push_back ({ &button, intervalMs, now + intervalMs });
}

void ManualRepeatClock::stop (HRNq_Button& button)
{
    running.erase (std::remove_if (running.begin(), running.end(), [&] (const Repeat& r) { return r.button == &button; }),
                   running.end());
}

bool ManualRepeatClock::isRunning (const HRNq_Button& button) const
{
    return std::any_of (running.begin(), running.end(), [&] (const Repeat& r) { return r.button == &button; });
}

void ManualRepeatClock::advance (int milliseconds)
{
    const auto until = now + milliseconds;

    for (;;)
    {
        auto next = std::min_element (running.begin(), running.end(), [] (const Repeat& a, const Repeat& b) { return a.due < b.due; });

        if (next == running.end() || next->due > until)
            break;

        // The tick may start or stop repeats, so nothing of the list is held across it.
        now = next->due;
        next->due += next->interval;
        next->button->timerCallback();
    }

    // With an interval of 100 started at 0, advance (250) ticks at 100 and 200, and the remaining
    // 50 count towards the tick at 300.
    now = until;
}
} // namespace qvtest
