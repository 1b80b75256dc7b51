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

        if (openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr)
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

/** Keeps the errors of the X calls made during its life from the process's error
    handler (a host's may end the process): the windows asked about, the plug-in
    window and those the host holds it in, are the host's to destroy at any moment. */
class ErrorTrap
{
public:
    explicit ErrorTrap (Xlib& x) : xlib (x)
    {
        xlib.sync (xlib.display, False);
        failed = false;
        previous = xlib.setErrorHandler (&record);
    }

    ~ErrorTrap()
    {
        xlib.sync (xlib.display, False);
        xlib.setErrorHandler (previous);
    }

    /** True when a call made so far failed. */
    bool hasFailed() const
    {
        xlib.sync (xlib.display, False);
        return failed;
    }

private:
    static int record (Display*, XErrorEvent*)
    {
        failed = true;
        return 0;
    }

    Xlib& xlib;
    XErrorHandler previous = nullptr;
    static inline bool failed = false;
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

    // Callers ask only about windows of their own that exist while they ask.
    XWindowAttributes attributes {};
    const auto known = xlib.getAttributes (xlib.display, (Window) (juce::pointer_sized_uint) nativeHandle, &attributes) != 0;

    return ! known || attributes.map_state == IsViewable;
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

    if (trap.hasFailed() || ownTopLevel == 0)
        return true;

    return onThisScreen && topLevelUnderPointer == ownTopLevel;
}
} // namespace NativeWindow
