/*
 * Warps the pointer over a display connection opened just for this call; XSync makes the server
 * process the warp before the connection closes.
 */
#include "ParkedPointer.h"

#include <X11/Xlib.h>

namespace qvtest
{
void parkPointerAwayFromTestWindows()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    XWarpPointer (display, None, RootWindow (display, screen), 0, 0, 0, 0,
                  DisplayWidth (display, screen) - 1, DisplayHeight (display, screen) - 1);
    XSync (display, False);
    XCloseDisplay (display);
}
} // namespace qvtest
