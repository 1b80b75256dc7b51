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

        if (openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr)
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
    Display* display = nullptr;
};
} // namespace

bool isOnScreen (void* nativeHandle)
{
    static Xlib xlib;

    if (xlib.display == nullptr || nativeHandle == nullptr)
        return true;

    // Callers ask only about windows of their own that exist while they ask.
    XWindowAttributes attributes {};
    const auto known = xlib.getAttributes (xlib.display, (Window) (juce::pointer_sized_uint) nativeHandle, &attributes) != 0;

    return ! known || attributes.map_state == IsViewable;
}
} // namespace NativeWindow
