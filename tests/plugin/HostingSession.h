#pragma once

#include <juce_core/juce_core.h>

namespace qvtest
{
/** The command-line switch that makes the test program run one hosting session
    instead of its tests. */
inline constexpr const char* hostingSessionSwitch = "--hosting-session";

/** One host's whole life with the plug-in, in this process: starts the framework,
    loads the bundle, runs a few instances one after another, each processing audio
    with its window open on screen, then shuts the framework down, which unloads the
    bundle. Returns 0 when every step worked; the process's exit status then shows
    whether unloading and the end of the process went cleanly too. */
int runHostingSession (const juce::File& bundle);
} // namespace qvtest
