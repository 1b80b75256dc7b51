#include "hid/HRNqHidManager.h"

juce::SingletonHolder<HRNqHidManager, juce::CriticalSection, false> HRNqHidManager::singletonHolder;

HRNqHidManager::HRNqHidManager()
{
    hidThread.startThread();
}

HRNqHidManager::~HRNqHidManager()
{
    hidThread.stopThread (2000);
    singletonHolder.clear (this);
}

void HRNqHidManager::HidThread::run()
{
    // stopThread() notifies the thread, which ends the wait.
    while (! threadShouldExit())
        wait (-1);
}
