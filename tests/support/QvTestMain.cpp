#include <csignal>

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

    // A write into a socket whose other end has closed (the framework's message
    // queue as it shuts down, a display connection) fails with EPIPE instead of
    // ending the program by a signal, which reports nothing of which test or why.
    std::signal (SIGPIPE, SIG_IGN);
    qvtest::installQuietXErrorHandler();
    qvtest::parkPointerAwayFromTestWindows();
    qvtest::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return RUN_ALL_TESTS();
}
