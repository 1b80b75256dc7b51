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
    while (! threadShouldExit())
        wait (10);
}
