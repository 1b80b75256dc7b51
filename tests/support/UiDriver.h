#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/**
    Plays a user's mouse and keyboard on components that are on the desktop.
    Events enter through the window's peer, as the operating system's do, so
    hit tests, enter and exit, drags, double-clicks, wheel and key routing all
    run through the framework. Positions are given in the target component's
    own coordinates (its transforms are taken into account).

    Event times come from a clock of the driver's own that moves 16 ms per
    event; presses are spaced so that separate clicks never count as one
    double-click.
*/
class UiDriver
{
public:
    /** Drives the window that holds anyComponentInTheWindow, which must be showing. */
    explicit UiDriver (juce::Component& anyComponentInTheWindow);

    /** The middle of c, on whole pixels as a mouse reports it. */
    static juce::Point<float> centreOf (const juce::Component& c)  { return c.getLocalBounds().getCentre().toFloat(); }

    void move (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys = {});
    void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys = {});
    void drag (juce::Component& c, juce::Point<float> to, juce::ModifierKeys keys = {});
    void release (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys = {});

    /** Press and release at one point. */
    void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys = {});
    void doubleClick (juce::Component& c, juce::Point<float> at);

    /** One wheel event; deltaY > 0 turns up, as the framework counts it. */
    void wheel (juce::Component& c, juce::Point<float> at, float deltaY, float deltaX = 0.0f);

    /** Holds or lets go of keyboard modifiers, as pressing shift alone does. */
    void setKeyModifiers (juce::ModifierKeys keys);

    /** Gives c the keyboard focus and presses key; true when someone used it. */
    bool key (juce::Component& c, const juce::KeyPress& key);

    /** Types text into the text line shown in the window (or, without one, into
        whatever has the keyboard focus), then presses return. */
    void typeAndReturn (const juce::String& text);

    /** Gives c (or a child of it) the keyboard focus, trying again while another
        window on the X server holds it; false if it never got it. */
    static bool takeKeyboardFocus (juce::Component& c);

    /** Lets time pass on the driver's clock. */
    void wait (int milliseconds) noexcept   { now += milliseconds; }

private:
    void send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys, bool buttonDown);
    juce::ComponentPeer& getPeer() const;
    static juce::TextEditor* findShownTextEditor (juce::Component&);

    juce::Component::SafePointer<juce::Component> window;
    juce::int64 now;
    juce::int64 lastPress = 0;
};
} // namespace qvtest
