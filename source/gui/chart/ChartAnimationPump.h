#pragma once

#include "gui/editor/WindowRefreshAttachment.h"

/**
    Runs one fade of the chart from the display's refresh: each refresh steps
    the fade by the milliseconds measured since the previous one, and once 250
    ms have passed since the last (re)start it ends the fade and stops. No
    refresh callback exists while no fade runs; while the window is off screen
    the fade rests, and its first refresh back steps it by the whole time.

    The clock is injectable, so tests can step fades by exact amounts.
*/
class ChartAnimationPump
{
public:
    /** Milliseconds of a monotonic clock. */
    using Clock = std::function<double()>;

    /** The framework's high-resolution millisecond counter. */
    static Clock systemClock();

    /** A pump on component's display: step (elapsedMs) on every refresh of a
        fade, then end() when it is over; each is followed by a repaint of the component. */
    ChartAnimationPump (juce::Component& component, std::function<void (double)> step, std::function<void()> end);

    /** Replaces the clock; the next start measures from it. */
    void setClock (Clock newClock);

    /** Starts a fade of 250 ms from now, or gives the running one its full 250 ms again. */
    void start();

    /** What the display refresh calls while a fade runs. */
    void refresh();

    bool isRunning() const noexcept     { return running; }

private:
    juce::Component& component;
    std::function<void (double)> step;
    std::function<void()> end;
    Clock clock;
    WindowRefreshAttachment attachment;
    double lastFrameTime = 0.0, elapsedTime = 0.0;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (ChartAnimationPump)
};
