#pragma once

#include <functional>

namespace qvtest
{
/** Runs the JUCE message loop for the given time, delivering async updates,
    timers and queued commands. */
void pumpMessages (int milliseconds = 20);

/** Runs the JUCE message loop for the given time as a host's run loop does:
    between messages the thread sleeps in the system's wait for the next event,
    so the thread's CPU time is what the messages cost. pumpMessages instead
    polls every millisecond, which costs more than an idle window. */
void runMessageLoopFor (int milliseconds);

/** Runs the message loop until the condition holds or the time runs out;
    returns the condition's final value. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

/** Runs the message loop until every message posted before the call has been
    delivered (asynchronous updates, async notifications, queued commands), and
    the messages those post in turn, up to `hops` links of such a chain; gives
    up after timeoutMs and returns whether all were delivered. Timers that are
    not due yet are not waited for. */
bool deliverPostedMessages (int hops = 4, int timeoutMs = 2000);

/** Waits until the condition holds or the time runs out, without running the
    message loop (so no timer or async update is delivered meanwhile); returns
    the condition's final value. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 2000);
} // namespace qvtest
