#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qvtest
{
/**
    What a user does to and sees of a window through the X server itself, so it
    reaches whichever program owns the window, a loaded plug-in's too: the
    pixels on screen, and the mouse moved and pressed through the XTest
    extension. It has a connection of its own to the display.
*/
class XScreen
{
public:
    /** Connects to the display. Make it before the framework's windows, so that
        they find the window-state names a window manager would have made known. */
    XScreen();
    ~XScreen();

    /** False when the display or its XTest extension cannot be had. */
    bool isAvailable() const noexcept    { return display != nullptr; }

    /** The pixels of an area of the screen, as the X server holds them now. */
    std::vector<juce::uint32> grab (juce::Rectangle<int> screenArea) const;

    /** Moves the pointer there, without a button. */
    void moveTo (juce::Point<int> screenPosition) const;

    /** Presses (true) or releases (false) the left button where the pointer is. */
    void setButton (bool pressed) const;

    /** Turns the mouse wheel where the pointer is by whole notches: away from the
        user for positive notches, towards the user for negative ones. */
    void turnWheel (int notches) const;

    /** A top-level window, found by its title. */
    enum class WindowState { absent, hidden, showing };
    WindowState getWindowState (const juce::String& title) const;

    /** True when both top-level windows exist and the first lies above the second
        in the X server's stacking order. */
    bool isAbove (const juce::String& upperTitle, const juce::String& lowerTitle) const;

    //==============================================================================
    // What a window manager does, for a display that has none.

    /** Forgets the state the window's program gave it (the EWMH _NET_WM_STATE,
        "keep above" among others), as a window manager does when the window is
        hidden (withdrawn); the program must give it again to have it. */
    void forgetStateOf (const juce::String& title) const;

    /** Raises the window the user clicked, keeping the windows that asked to be
        kept above the others (_NET_WM_STATE_ABOVE) over it. */
    void raiseAsClicked (const juce::String& title) const;

    //==============================================================================
    /** A plain window of another program, mapped on top of everything over an area
        of the screen while it lives. */
    class OtherWindow
    {
    public:
        OtherWindow (const XScreen& screen, juce::Rectangle<int> screenArea);
        ~OtherWindow();

    private:
        void* display = nullptr;
        unsigned long window = 0;
    };

private:
    /** The top-level windows with this title, from the bottom of the stack up. */
    std::vector<unsigned long> findWindows (const juce::String& title) const;

    /** The topmost top-level window with this title, or 0. */
    unsigned long findWindow (const juce::String& title) const;

    /** The top-level windows, from the bottom of the stack to its top. */
    std::vector<unsigned long> getStackingOrder() const;

    void* display = nullptr;
};
} // namespace qvtest
