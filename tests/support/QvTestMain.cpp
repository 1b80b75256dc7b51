#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "ParkedPointer.h"
#include "TemporaryHome.h"
#include "XErrorHandler.h"

// JUCE's message manager must exist for timers, async updaters and the
// registry's hand-offs; the tests pump it themselves (see MessageLoop.h).
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    qvtest::installQuietXErrorHandler();
    qvtest::parkPointerAwayFromTestWindows();
    qvtest::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return RUN_ALL_TESTS();
}
