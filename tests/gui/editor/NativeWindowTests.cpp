/*
 * Checks NativeWindow::isOnScreen against windows made, hidden and destroyed over a separate X
 * connection. Each answer is compared with the window's real state, and the count of X errors
 * reaching the process's handler must not move. Without a display the test is skipped.
 */
#include <gtest/gtest.h>

#include "NativeWindow.h"
#include "XErrorHandler.h"

#include <X11/Xlib.h>

namespace
{
/** A connection of the test's own to the display, standing in for a host that
    makes, hides and destroys the windows the plug-in asks about. */
struct HostDisplay
{
    HostDisplay() : display (XOpenDisplay (nullptr)) {}
    ~HostDisplay()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Window makeWindow (Window parent, bool mapped) const
    {
        const auto window = XCreateSimpleWindow (display, parent, 0, 0, 64, 48, 0, 0, 0);

        if (mapped)
            XMapWindow (display, window);

        // Xlib buffers requests. Waiting for the server here makes sure the window exists, and is
        // mapped if asked for, before another connection asks about it.
        XSync (display, False);
        return window;
    }

    Window root() const { return DefaultRootWindow (display); }

    Display* display;
};

// An X window is a number, not a pointer, so it is widened to pointer size before the cast.
void* handleOf (Window window) { return (void*) (juce::pointer_sized_uint) window; }
} // namespace

//==============================================================================
TEST (NativeWindow, TellsWhetherAWindowIsOnScreenAndAWindowTheHostDestroyedIsNotWithoutAnXError)
{
    HostDisplay host;

    if (host.display == nullptr)
        GTEST_SKIP() << "no X display";

    const auto shown = host.makeWindow (host.root(), true);
    const auto unmapped = host.makeWindow (host.root(), false);
    const auto hiddenParent = host.makeWindow (host.root(), false);
    // Mapped itself, but not viewable, because its parent never was mapped.
    const auto inHiddenParent = host.makeWindow (hiddenParent, true);
    const auto destroyedParent = host.makeWindow (host.root(), true);
    const auto destroyed = host.makeWindow (destroyedParent, true);
    // Destroying a window destroys its children too, so the handle in destroyed now names nothing.
    XDestroyWindow (host.display, destroyedParent);
    XSync (host.display, False);

    struct Row
    {
        const char* what;
        Window window;
        bool onScreen;
    };

    const Row rows[] = {
        { "mapped on the root", shown, true },
        { "never mapped", unmapped, false },
        { "mapped inside a hidden window", inHiddenParent, false },
        { "destroyed with the host's window it lay in", destroyed, false },
    };

    for (const auto& row : rows)
    {
        const auto errorsBefore = qvtest::quietXErrorCount();

        EXPECT_EQ (NativeWindow::isOnScreen (handleOf (row.window)), row.onScreen) << row.what;
        EXPECT_EQ (qvtest::quietXErrorCount(), errorsBefore) << row.what << ": an X error reached the process's handler";
    }

    // The process's own handler is back in place afterwards.
    const auto errorsBefore = qvtest::quietXErrorCount();
    XWindowAttributes attributes {};
    // Asking about a destroyed window raises an X error, and one more on the count shows that the
    // handler received it.
    XGetWindowAttributes (host.display, destroyed, &attributes);
    XSync (host.display, False);
    EXPECT_EQ (qvtest::quietXErrorCount(), errorsBefore + 1);

    // inHiddenParent goes with its parent, and the other pair is gone already.
    XDestroyWindow (host.display, shown);
    XDestroyWindow (host.display, unmapped);
    XDestroyWindow (host.display, hiddenParent);
    XSync (host.display, False);
}
