#pragma once

/**
    What the window system says of a native window that the framework does not
    tell: whether it is on screen, and whether the pointer is over it. A host
    may hide the window it gave the plug-in (unmap it) without telling the
    plug-in, so the plug-in window, still visible to the framework, is not on
    screen at all.
*/
namespace NativeWindow
{
/** Message thread: false when the window, or a window it lies in, is hidden, and
    when the window no longer exists (a host may destroy it before the plug-in
    lets go); asking about such a window raises no error in the process. Without
    a window system to ask, every window counts as on screen. */
bool isOnScreen (void* nativeHandle);

/** Message thread: false when the pointer is over another top-level window than
    the one that holds this window (one mapped over it, say, or one beside it), or
    on another screen. A window the system cannot be asked about counts as under
    the pointer. */
bool isUnderPointer (void* nativeHandle);
} // namespace NativeWindow
