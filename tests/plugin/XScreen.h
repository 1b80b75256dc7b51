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

    /** A top-level window, found by its title. */
    enum class WindowState { absent, hidden, showing };
    WindowState getWindowState (const juce::String& title) const;

private:
    void* display = nullptr;
};
} // namespace qvtest
