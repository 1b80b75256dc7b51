/*
 * Steps a fade by measured time, so its length doesn't depend on the display's refresh rate.
 * start() attaches the refresh callback, which steps until the time is used up, then ends the fade
 * and detaches.
 */
#include "gui/chart/ChartAnimationPump.h"
#include "gui/chart/ChartFade.h"

ChartAnimationPump::Clock ChartAnimationPump::systemClock()
{
    return [] { return juce::Time::getMillisecondCounterHiRes(); };
}

ChartAnimationPump::ChartAnimationPump (juce::Component& c, std::function<void (double)> stepFunction,
                                        std::function<void()> endFunction)
    : component (c), step (std::move (stepFunction)), end (std::move (endFunction)), clock (systemClock())
{
}

void ChartAnimationPump::setClock (Clock newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : systemClock();
    lastFrameTime = clock();
}

void ChartAnimationPump::start()
{
    // A restart resets only the total; lastFrameTime stays, so the next delta still covers the
    // time since the last step.
    elapsedTime = 0.0;

    if (running)
        return;

    running = true;
    lastFrameTime = clock();
    attachment.attach (component, [this] { refresh(); });
}

void ChartAnimationPump::refresh()
{
    if (! running)
        return;

    const auto now = clock();
    const auto delta = now - lastFrameTime;
    lastFrameTime = now;
    elapsedTime += delta;

    // With refreshes 100 ms apart, totals of 100 and 200 step; 300 calls end() instead.
    if (elapsedTime < ChartFade::fadeMilliseconds)
    {
        step (delta);
        component.repaint();
        return;
    }

    running = false;
    end();
    component.repaint();

    // The refresh callback is the one being replaced: nothing may touch it after this.
    attachment.detach();
}
