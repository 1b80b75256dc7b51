#pragma once

namespace qvtest
{
/** Moves the X server's real pointer to the screen's bottom-right corner, away
    from where the test windows open (the top left).

    The tests drive windows with synthetic mouse events, and test programs run in
    parallel on one X server. A window that another program maps or unmaps under
    the real pointer sends crossing events to ours, which the framework reads as
    the mouse buttons being released, ending a synthetic drag half-way. Does
    nothing when there is no display. */
void parkPointerAwayFromTestWindows();
} // namespace qvtest
