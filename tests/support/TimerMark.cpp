/*
 * Turns a repeating JUCE timer into a one-shot: the first callback stops it and sets the flag that
 * waitUntilFired pumps the message loop for.
 */
#include "TimerMark.h"
#include "MessageLoop.h"

namespace qvtest
{
TimerMark::TimerMark (int milliseconds, std::function<void()> onFired)
    : callback (std::move (onFired))
{
    startTimer (milliseconds);
}

TimerMark::~TimerMark()
{
    stopTimer();
}

bool TimerMark::waitUntilFired (int timeoutMs)
{
    return pumpUntil ([this] { return fired; }, timeoutMs);
}

void TimerMark::timerCallback()
{
    stopTimer();
    // Set before the callback runs, so code in it already sees hasFired return true.
    fired = true;

    if (callback != nullptr)
        callback();
}

bool letTimersRun (int milliseconds)
{
    return TimerMark (milliseconds).waitUntilFired();
}
} // namespace qvtest
