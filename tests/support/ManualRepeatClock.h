#pragma once

#include "gui/controls/HRNq_Button.h"

namespace qvtest
{
/**
    A clock for the hold repeat of the hardware buttons that moves only when the
    test moves it, so a hold of one second is one second whatever the machine's
    load. Give it to the buttons with HRNq_Button::setRepeatClock; it must
    outlive them.
*/
class ManualRepeatClock : public HRNq_Button::RepeatClock
{
public:
    void start (HRNq_Button& button, int intervalMs) override;
    void stop (HRNq_Button& button) override;
    bool isRunning (const HRNq_Button& button) const override;

    /** Lets time pass: every running repeat ticks at each of its due times, in
        time order, as the framework's timers would. */
    void advance (int milliseconds);

private:
    struct Repeat
    {
        HRNq_Button* button;
        int interval;
        juce::int64 due;
    };

    std::vector<Repeat> running;
    juce::int64 now = 0;
};
} // namespace qvtest
