#pragma once

#include <juce_core/juce_core.h>

namespace qvtest
{
/** The command-line switch that makes the test program run one window session. */
inline constexpr const char* editorSessionSwitch = "--editor-session";

/** What a window session ends with (its exit status). */
enum EditorSessionResult
{
    editorSessionPassed = 0,
    editorSessionFailed = 1,
    editorSessionPassedWithoutScaleChanges = 10   ///< the plug-in's host state cannot carry the scale yet
};

/** A host's session with the plug-in's window, in this process: loads the bundle,
    makes one instance and opens, rescales and closes its window twenty times.
    The scale goes in as the host's way in, the plug-in's state. Heap use must not
    grow by anything like a window's worth once the framework's caches are warm.
    Reasons for a failure go to stderr. */
int runEditorSession (const juce::File& bundle);
} // namespace qvtest
