#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{
    // The framework's own loop step (juce_events), which its plug-in clients use too.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace qvtest
{
void runMessageLoopFor (int milliseconds)
{
    // A timer message ends the last wait on time even when nothing else is due.
    struct Alarm : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } alarm;

    alarm.startTimer (milliseconds);
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        pumpMessages (5);
    }

    return true;
}

bool deliverPostedMessages (int hops, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The queue is first in, first out: once a marker posted now arrives,
    // everything posted before it has been delivered, and whatever that posted
    // lies before the next marker.
    for (int hop = 0; hop < hops; ++hop)
    {
        auto delivered = std::make_shared<std::atomic<bool>> (false);

        if (! juce::MessageManager::callAsync ([delivered] { delivered->store (true); }))
            return false;

        const auto left = (int) (end - juce::Time::getMillisecondCounter());

        if (left <= 0 || ! pumpUntil ([delivered] { return delivered->load(); }, left))
            return false;
    }

    return true;
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        juce::Thread::sleep (1);
    }

    return true;
}
} // namespace qvtest
