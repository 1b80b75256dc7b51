#pragma once

#include <juce_events/juce_events.h>

/**
    The process-wide manager of the attached units, shared by every plug-in
    instance through its singleton holder. Its first creation starts the thread
    "HRNHidThread"; the last instance to leave deletes it, which stops the thread.
*/
class HRNqHidManager
{
public:
    HRNqHidManager();
    ~HRNqHidManager();

    /** Number of plug-in instances using the manager; changed on the message thread only. */
    int instanceCount = 0;

    /** True while the HID thread runs. */
    bool isThreadRunning() const noexcept { return hidThread.isThreadRunning(); }

    /** Holds the one manager of the process; its lock guards creation and deletion. */
    static juce::SingletonHolder<HRNqHidManager, juce::CriticalSection, false> singletonHolder;

private:
    /** Sleeps until asked to stop: there is no device layer to poll yet, so it
        never wakes on its own. */
    class HidThread : public juce::Thread
    {
    public:
        HidThread() : juce::Thread ("HRNHidThread") {}
        void run() override;
    };

    HidThread hidThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqHidManager)
};
