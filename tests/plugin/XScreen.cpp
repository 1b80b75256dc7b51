/*
 * Reads the screen and fakes mouse input over one X connection, which stays null if the display or
 * XTest is missing. With a null connection, the grab is empty, windows are reported absent and
 * mouse calls do nothing. The mouse calls end with XSync, so the server has processed the input
 * when they return, though the program receiving it may not have reacted yet.
 */
#include "XScreen.h"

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
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        // display is still null here, so the destructor will not close this connection a second
        // time.
        XCloseDisplay (d);
        return;
    }

    display = d;
}

XScreen::~XScreen()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

std::vector<juce::uint32> XScreen::grab (juce::Rectangle<int> area) const
{
    std::vector<juce::uint32> pixels;

    if (display == nullptr || area.isEmpty())
        return pixels;

    auto* d = asDisplay (display);
    XSync (d, False);
    // Coordinates are relative to the root window, and the area must lie within it, or the server
    // answers with an error.
    auto* image = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

    // Pixels are stored row by row: in an area 4 wide, the pixel at x 1, y 2 has index 2 * 4 + 1 =
    // 9. Values keep the layout of the screen's visual and are not converted to a JUCE colour.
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
    // Screen -1 means the one the pointer is on, and CurrentTime as the delay means at once.
    XTestFakeMotionEvent (d, -1, position.x, position.y, CurrentTime);
    XSync (d, False);
}

XScreen::WindowState XScreen::getWindowState (const juce::String& title) const
{
    if (display == nullptr)
        return WindowState::absent;

    auto* d = asDisplay (display);
    XSync (d, False);

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    auto state = WindowState::absent;

    if (! XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &numChildren))
        return state;

    // Looks at the root's direct children. Several windows may share a title, so a hidden match
    // does not end the search, while a showing one does and cannot be overwritten.
    for (unsigned int i = 0; i < numChildren && state != WindowState::showing; ++i)
    {
        // The framework writes titles as UTF-8, which XFetchName does not read.
        XTextProperty name {};

        if (XGetWMName (d, children[i], &name) && name.value != nullptr)
        {
            if (title == juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems))
            {
                // Zeroed first, so if the query fails map_state reads as IsUnmapped and the window
                // counts as hidden.
                XWindowAttributes attributes {};
                XGetWindowAttributes (d, children[i], &attributes);
                // IsViewable requires the window and its ancestors to be mapped. It says nothing
                // about whether other windows cover it.
                state = attributes.map_state == IsViewable ? WindowState::showing : WindowState::hidden;
            }

            XFree (name.value);
        }
    }

    if (children != nullptr)
        XFree (children);

    return state;
}

void XScreen::setButton (bool pressed) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // The server keeps the button down until a release is sent, so a drag is setButton (true),
    // moveTo, then setButton (false).
    XTestFakeButtonEvent (d, 1, pressed ? True : False, CurrentTime);
    XSync (d, False);
}
} // namespace qvtest
