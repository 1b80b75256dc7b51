#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qvtest
{
/**
    A one-shot framework timer started when the mark is made, for tests of
    code that runs on framework timers of its own.

    The framework calls due timers in the order of the time they have left, so
    when a mark of t milliseconds fires, every timer started before it with an
    interval no longer than t has had its callback, and none started after it
    with a longer one has, however late a loaded machine delivers them. The
    callback given runs inside the mark's own timer callback, at that point of
    the order.
*/
class TimerMark : private juce::Timer
{
public:
    explicit TimerMark (int milliseconds, std::function<void()> onFired = {});
    ~TimerMark() override;

    /** Runs the message loop until the mark has fired, or the time runs out;
        returns whether it fired. */
    bool waitUntilFired (int timeoutMs = 5000);

    bool hasFired() const noexcept  { return fired; }

private:
    void timerCallback() override;

    std::function<void()> callback;
    bool fired = false;
};

/** Lets every framework timer started so far with an interval of at most
    milliseconds run out; returns whether the wait ended in time. */
bool letTimersRun (int milliseconds);
} // namespace qvtest
