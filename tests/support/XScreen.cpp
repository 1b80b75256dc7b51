/*
 * Inspects and drives the X server over a connection separate from the framework's. If the server
 * or its XTest extension cannot be had, display stays null and the methods return empty results or
 * do nothing. Windows are found by title among the root window's direct children, listed from
 * bottom to top, and the state, order and raise methods build on that search. Xlib buffers
 * requests, so the methods that act end with XSync, which returns once the server has processed
 * them.
 */
#include "XScreen.h"

#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qvtest
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
}

XScreen::XScreen()
{
    // The server refuses connections while it resets after its last client has
    // gone (a test program that has just ended), so a refusal is tried again.
    auto* d = XOpenDisplay (nullptr);
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // Without DISPLAY there is no server to wait for, so the first refusal is final.
    while (d == nullptr && std::getenv ("DISPLAY") != nullptr && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep (20);
        d = XOpenDisplay (nullptr);
    }

    if (d == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // The pointer methods need XTest, so without it the connection is given up as a whole.
    if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        return;
    }

    // A window manager makes the names of the window states known to the server;
    // the framework gives a window the states whose names it finds there, so they
    // must exist before it starts.
    for (auto* name : { "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR" })
        XInternAtom (d, name, False);

    XSync (d, False);
    // Set last, so a non-null display means that both the connection and XTest are available.
    display = d;
}

XScreen::~XScreen()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

// Returns pixels row by row: in an area 10 wide, the pixel at x 3, y 2 relative to its corner is
// at index 23. An area reaching off the screen raises an X error; with a handler that returns, the
// image is null and the result empty.
std::vector<juce::uint32> XScreen::grab (juce::Rectangle<int> area) const
{
    std::vector<juce::uint32> pixels;

    if (display == nullptr || area.isEmpty())
        return pixels;

    auto* d = asDisplay (display);
    XSync (d, False);
    auto* image = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            pixels.push_back ((juce::uint32) XGetPixel (image, x, y));

    XDestroyImage (image);
    return pixels;
}

void XScreen::moveTo (juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // Screen -1 means the one the pointer is on already.
    XTestFakeMotionEvent (d, -1, position.x, position.y, CurrentTime);
    XSync (d, False);
}

std::vector<unsigned long> XScreen::getStackingOrder() const
{
    std::vector<unsigned long> windows;

    if (display == nullptr)
        return windows;

    auto* d = asDisplay (display);
    XSync (d, False);

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (! XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &numChildren))
        return windows;

    // Copied first because Xlib owns the array and it must go back through XFree. With no children
    // the range is empty.
    windows.assign (children, children + numChildren);

    if (children != nullptr)
        XFree (children);

    return windows;
}

std::vector<unsigned long> XScreen::findWindows (const juce::String& title) const
{
    std::vector<unsigned long> found;

    if (display == nullptr)
        return found;

    auto* d = asDisplay (display);

    for (auto window : getStackingOrder())
    {
        // The framework writes titles as UTF-8, which XFetchName does not read.
        XTextProperty name {};

        if (XGetWMName (d, window, &name) && name.value != nullptr)
        {
            if (title == juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems))
                found.push_back (window);

            // Each title read is allocated by Xlib and must be freed, whether or not it matched.
            XFree (name.value);
        }
    }

    return found;
}

unsigned long XScreen::findWindow (const juce::String& title) const
{
    const auto found = findWindows (title);
    // The list runs from bottom to top, so the last match is the topmost window of that title; 0
    // means none.
    return found.empty() ? 0 : found.back();
}

XScreen::WindowState XScreen::getWindowState (const juce::String& title) const
{
    auto state = WindowState::absent;

    for (auto window : findWindows (title))
    {
        XWindowAttributes attributes {};
        // A window that vanished since the search leaves the zeroed attributes, which read as
        // unmapped and so as hidden, provided the X error handler returns.
        XGetWindowAttributes (asDisplay (display), window, &attributes);

        // One viewable window decides the result, even if others of the same title are hidden.
        if (attributes.map_state == IsViewable)
            return WindowState::showing;

        state = WindowState::hidden;
    }

    return state;
}

bool XScreen::isAbove (const juce::String& upperTitle, const juce::String& lowerTitle) const
{
    const auto upper = findWindow (upperTitle), lower = findWindow (lowerTitle);
    const auto order = getStackingOrder();
    const auto upperAt = std::find (order.begin(), order.end(), upper);
    const auto lowerAt = std::find (order.begin(), order.end(), lower);

    // A later place in the list is nearer the front: at places 0 and 2, the window at 2 is above.
    // A missing window makes the answer false.
    return upper != 0 && lower != 0 && upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
}

void XScreen::forgetStateOf (const juce::String& title) const
{
    if (const auto window = findWindow (title))
    {
        auto* d = asDisplay (display);
        // Once the property is gone, raiseAsClicked no longer finds the above state on this window
        // and does not lift it again.
        XDeleteProperty (d, window, XInternAtom (d, "_NET_WM_STATE", False));
        XSync (d, False);
    }
}

// Does what a window manager does on a click: raises the window, then lifts those marked as above
// over it again. Going from bottom to top keeps their order: with A and C marked, A B C and a
// click on B give A C B, then C B A, then B A C.
void XScreen::raiseAsClicked (const juce::String& title) const
{
    const auto clicked = findWindow (title);

    if (clicked == 0)
        return;

    auto* d = asDisplay (display);
    XRaiseWindow (d, clicked);

    const auto stateAtom = XInternAtom (d, "_NET_WM_STATE", False);
    const auto aboveAtom = XInternAtom (d, "_NET_WM_STATE_ABOVE", False);

    for (auto window : getStackingOrder())
    {
        Atom type = 0;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (d, window, stateAtom, 0, 64, False, XA_ATOM, &type, &format, &numItems, &bytesAfter, &data) != Success)
            continue;

        // Xlib delivers items of format 32 as longs, even where a long has 64 bits, so they cannot
        // be read as 32-bit integers.
        const auto* atoms = reinterpret_cast<const unsigned long*> (data);
        // A window without the property gives null data, which is tested before the search reads
        // it.
        const auto keptAbove = data != nullptr && format == 32 && std::find (atoms, atoms + numItems, aboveAtom) != atoms + numItems;

        if (data != nullptr)
            XFree (data);

        if (keptAbove)
            XRaiseWindow (d, window);
    }

    XSync (d, False);
}

XScreen::OtherWindow::OtherWindow (const XScreen& screen, juce::Rectangle<int> area)
{
    if (screen.display == nullptr)
        return;

    // A connection of its own, as another program's.
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    XSetWindowAttributes attributes {};
    // Keeps a window manager from placing, framing or restacking the window, so it appears exactly
    // at area.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel (d, DefaultScreen (d));

    window = XCreateWindow (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned) area.getWidth(),
                            (unsigned) area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised (d, window);
    XSync (d, False);
}

XScreen::OtherWindow::~OtherWindow()
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    XDestroyWindow (d, window);
    XSync (d, False);
    XCloseDisplay (d);
}

void XScreen::setButton (bool pressed) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // Button 1 stays down on the server until a call with false, so each press needs its release.
    XTestFakeButtonEvent (d, 1, pressed ? True : False, CurrentTime);
    XSync (d, False);
}

void XScreen::turnWheel (int notches) const
{
    if (display == nullptr)
        return;

    // X reports each notch as a press and release of button 4 (away) or 5 (towards).
    auto* d = asDisplay (display);
    // The sign picks the button and the size the number of clicks: -3 clicks button 5 three times,
    // and 0 clicks nothing.
    const auto button = notches > 0 ? 4u : 5u;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        XTestFakeButtonEvent (d, button, True, CurrentTime);
        XTestFakeButtonEvent (d, button, False, CurrentTime);
    }

    XSync (d, False);
}
} // namespace qvtest
