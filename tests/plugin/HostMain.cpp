#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "EditorSession.h"
#include "HostingSession.h"
#include "TemporaryHome.h"

#include <cstring>

int main (int argc, char** argv)
{
    // A child run of this program that plays a whole host's life with the plug-in;
    // it shares the home its parent made.
    if (argc == 3 && std::strcmp (argv[1], qvtest::hostingSessionSwitch) == 0)
        return qvtest::runHostingSession (juce::File (juce::CharPointer_UTF8 (argv[2])));

    if (argc == 3 && std::strcmp (argv[1], qvtest::editorSessionSwitch) == 0)
        return qvtest::runEditorSession (juce::File (juce::CharPointer_UTF8 (argv[2])));

    ::testing::InitGoogleTest (&argc, argv);
    qvtest::TemporaryHome home;   // the bundle installs its factory presets there
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
