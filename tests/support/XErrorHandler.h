#pragma once

namespace qvtest
{
/** Makes X errors harmless for this process, as X11 hosts do. A test program is
    not a JUCE application, so it gets no handler from the framework, and Xlib's
    own ends the process on the first error; without a window manager (Xvfb) a
    window with a title bar already raises one. */
void installQuietXErrorHandler();

/** How many X errors have reached that handler since the process started. */
int quietXErrorCount();
} // namespace qvtest
