#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TemporaryHome.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    qvtest::TemporaryHome home;   // the bundle installs its factory presets there
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
