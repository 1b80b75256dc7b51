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
        sync = (decltype (sync)) library.getFunction ("XSync");
        setErrorHandler = (decltype (setErrorHandler)) library.getFunction ("XSetErrorHandler");

        if (openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr
            && sync != nullptr && setErrorHandler != nullptr)
            display = openDisplay (nullptr);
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
    int (*sync) (Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    Display* display = nullptr;
};

/** Keeps the errors of one connection from the process's error handler while it
    lives: the window asked about may already be gone (a host destroys its
    windows when it likes), and the host's handler may log the error or end the
    process. Errors of other connections still go to the handler that was in
    place. Xlib has one handler per process, so this is used on the message
    thread only, which makes all of this file's X calls. */
class ErrorTrap
{
public:
    ErrorTrap (const Xlib& x) : xlib (x)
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
} // namespace

bool isOnScreen (void* nativeHandle)
{
    static Xlib xlib;

    if (xlib.display == nullptr || nativeHandle == nullptr)
        return true;

    const ErrorTrap trap (xlib);
    XWindowAttributes attributes {};
    const auto known = xlib.getAttributes (xlib.display, (Window) (juce::pointer_sized_uint) nativeHandle, &attributes) != 0;

    return known && ! trap.anyError() && attributes.map_state == IsViewable;
}
} // namespace NativeWindow
