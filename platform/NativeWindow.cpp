#include "NativeWindow.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

namespace NativeWindow
{
namespace
{
/** Xlib, loaded at run time as the framework loads it, so that the bundle keeps
    no link-time dependency on it; with a display connection of its own. */
struct Xlib
{
    Xlib()
    {
        if (! library.open ("libX11.so.6"))
            return;

        openDisplay = (decltype (openDisplay)) library.getFunction ("XOpenDisplay");
        closeDisplay = (decltype (closeDisplay)) library.getFunction ("XCloseDisplay");
        getAttributes = (decltype (getAttributes)) library.getFunction ("XGetWindowAttributes");
        queryPointer = (decltype (queryPointer)) library.getFunction ("XQueryPointer");
        queryTree = (decltype (queryTree)) library.getFunction ("XQueryTree");
        freeData = (decltype (freeData)) library.getFunction ("XFree");
        setErrorHandler = (decltype (setErrorHandler)) library.getFunction ("XSetErrorHandler");
        sync = (decltype (sync)) library.getFunction ("XSync");
        defaultRoot = (decltype (defaultRoot)) library.getFunction ("XDefaultRootWindow");

        if (openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr
            && sync != nullptr && setErrorHandler != nullptr)
            display = openDisplay (nullptr);
    }

    bool canQueryPointer() const noexcept
    {
        return display != nullptr && queryPointer != nullptr && queryTree != nullptr && freeData != nullptr
            && setErrorHandler != nullptr && sync != nullptr && defaultRoot != nullptr;
    }

    ~Xlib()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    juce::DynamicLibrary library;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Status (*getAttributes) (Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*queryPointer) (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    Status (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*freeData) (void*) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    Display* display = nullptr;
};

Xlib& getXlib()
{
    static Xlib xlib;
    return xlib;
}

/** Keeps the errors of one connection from the process's error handler while it
    lives: the window asked about may already be gone (a host destroys its
    windows when it likes), and the host's handler may log the error or end the
    process. Errors of other connections still go to the handler that was in
    place. Xlib has one handler per process, so this is used on the message
    thread only, which makes all of this file's X calls. */
class ErrorTrap
{
public:
    explicit ErrorTrap (const Xlib& x) : xlib (x)
    {
        // Errors of earlier requests on this connection are not this trap's.
        xlib.sync (xlib.display, False);
        trapped = xlib.display;
        errors = 0;
        previous = xlib.setErrorHandler (handle);
    }

    ~ErrorTrap()
    {
        xlib.sync (xlib.display, False);
        xlib.setErrorHandler (previous);
        trapped = nullptr;
    }

    bool anyError() const
    {
        xlib.sync (xlib.display, False);
        return errors != 0;
    }

private:
    static int handle (Display* display, XErrorEvent* event)
    {
        if (display == trapped)
        {
            ++errors;
            return 0;
        }

        return previous != nullptr ? previous (display, event) : 0;
    }

    const Xlib& xlib;

    static inline Display* trapped = nullptr;
    static inline int errors = 0;
    static inline XErrorHandler previous = nullptr;
};

/** The window's ancestor that is a child of the root (the top-level window that
    holds it, or the window manager's frame around that), or 0 when unknown. */
Window topLevelOf (Xlib& xlib, Window window, Window root)
{
    while (window != 0)
    {
        Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        if (xlib.queryTree (xlib.display, window, &rootOfTree, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            xlib.freeData (children);

        if (parent == root)
            return window;

        window = parent;
    }

    return 0;
}
} // namespace

bool isOnScreen (void* nativeHandle)
{
    auto& xlib = getXlib();

    if (xlib.display == nullptr || nativeHandle == nullptr)
        return true;

    const ErrorTrap trap (xlib);
    XWindowAttributes attributes {};
    const auto known = xlib.getAttributes (xlib.display, (Window) (juce::pointer_sized_uint) nativeHandle, &attributes) != 0;

    return known && ! trap.anyError() && attributes.map_state == IsViewable;
}

bool isUnderPointer (void* nativeHandle)
{
    auto& xlib = getXlib();

    if (! xlib.canQueryPointer() || nativeHandle == nullptr)
        return true;

    const auto root = xlib.defaultRoot (xlib.display);
    Window rootUnderPointer = 0, topLevelUnderPointer = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;

    // The root's child under the pointer is the top-level window the pointer is
    // over, whatever lies inside it; none when the pointer is on another screen.
    const ErrorTrap trap (xlib);
    const auto onThisScreen = xlib.queryPointer (xlib.display, root, &rootUnderPointer, &topLevelUnderPointer,
                                                 &rootX, &rootY, &x, &y, &buttons) != 0;
    const auto ownTopLevel = topLevelOf (xlib, (Window) (juce::pointer_sized_uint) nativeHandle, root);

    if (trap.anyError() || ownTopLevel == 0)
        return true;

    return onThisScreen && topLevelUnderPointer == ownTopLevel;
}
} // namespace NativeWindow
