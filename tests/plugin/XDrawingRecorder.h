#pragma once

#include <juce_core/juce_core.h>

namespace qvtest
{
/**
    Counts the drawing requests (images put, shared-memory images put, areas
    copied, shapes filled) that reach the X server from the program that made
    a window, through the server's RECORD extension: what that program draws,
    whether or not anything of it can be seen. It has connections of its own to
    the display.
*/
class XDrawingRecorder
{
public:
    /** Records the client that created the first window below hostWindow (the
        host's own window, which holds it) made by a client other than the host's. */
    explicit XDrawingRecorder (juce::uint64 hostWindow);
    ~XDrawingRecorder();

    /** False when the display, its RECORD extension or the plug-in's window cannot be had. */
    bool isAvailable() const noexcept   { return context != 0; }

    /** Drawing requests the server has received from the client so far. */
    int count();

private:
    void* control = nullptr;
    void* data = nullptr;
    unsigned long context = 0;
    int requests = 0;

    JUCE_DECLARE_NON_COPYABLE (XDrawingRecorder)
};
} // namespace qvtest
