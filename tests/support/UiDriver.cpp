/*
 * Feeds mouse and key events into the peer of one window. Pointer gestures are built from send,
 * which converts the position, sets the modifiers and advances the driver's own clock; the wheel
 * goes to the peer directly but uses the same clock. Event times therefore do not depend on how
 * fast a test runs. Keys go to whatever has the focus, so the key methods try to grab it first.
 * The window must outlive the calls, because its peer is looked up afresh for each event.
 */
#include "UiDriver.h"

namespace qvtest
{
namespace
{
    constexpr int eventSpacing = 16;
    constexpr int clickSpacing = 1000;   // well beyond the double-click time
}

UiDriver::UiDriver (juce::Component& c)
    : window (c.getTopLevelComponent()),
      now (juce::Time::currentTimeMillis())
{
    jassert (c.isShowing() && c.getPeer() != nullptr);
}

juce::TextEditor* UiDriver::findShownTextEditor (juce::Component& c)
{
    // Searches depth first, so the first showing editor in child order wins, c itself included.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&c); editor != nullptr && editor->isShowing())
        return editor;

    for (auto* child : c.getChildren())
        if (auto* editor = findShownTextEditor (*child))
            return editor;

    return nullptr;
}

juce::ComponentPeer& UiDriver::getPeer() const
{
    auto* peer = window->getPeer();
    jassert (peer != nullptr);
    return *peer;
}

void UiDriver::send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys, bool buttonDown)
{
    auto& peer = getPeer();
    const auto inPeer = peer.getComponent().getLocalPoint (&c, at);

    // JUCE keeps the current modifiers in this global as well, so code that asks there rather than
    // in the event sees the same keys. The button travels in mods; its change from one event to
    // the next is what makes a press or a release.
    juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
    const auto mods = buttonDown ? keys.withFlags (juce::ModifierKeys::leftButtonModifier) : keys.withoutMouseButtons();

    now += eventSpacing;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
}

void UiDriver::move (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys)
{
    send (c, at, keys, false);
}

void UiDriver::press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys)
{
    // With the last press at 5000 and now at 5040, the clock jumps to 6000; the move goes out at
    // 6016 and the button at 6032.
    now = juce::jmax (now, lastPress + clickSpacing);
    send (c, at, keys, false);   // the pointer arrives before the button goes down
    send (c, at, keys, true);
    lastPress = now;
}

void UiDriver::drag (juce::Component& c, juce::Point<float> to, juce::ModifierKeys keys)
{
    send (c, to, keys, true);
}

void UiDriver::release (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys)
{
    send (c, at, keys, false);
}

void UiDriver::click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys)
{
    press (c, at, keys);
    release (c, at, keys);
}

void UiDriver::doubleClick (juce::Component& c, juce::Point<float> at)
{
    press (c, at);
    release (c, at);
    // Sent directly because press would jump the clock; this way the two presses are 32 ms apart
    // and count as a double-click.
    send (c, at, {}, true);
    send (c, at, {}, false);
    lastPress = now;
}

void UiDriver::wheel (juce::Component& c, juce::Point<float> at, float deltaY, float deltaX)
{
    auto& peer = getPeer();
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;

    now += eventSpacing;
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer.getComponent().getLocalPoint (&c, at), now, details);
}

void UiDriver::setKeyModifiers (juce::ModifierKeys keys)
{
    // Keeps the mouse buttons that are down, so changing shift in the middle of a drag does not
    // look like a release.
    juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons()
                                               .withFlags (juce::ModifierKeys::currentModifiers.getRawFlags()
                                                           & juce::ModifierKeys::allMouseButtonModifiers);
    getPeer().handleModifierKeysChange();
}

bool UiDriver::takeKeyboardFocus (juce::Component& c)
{
    // Test programs share one X server, and the framework only gives a component
    // the focus while the server says its window has it; another program's
    // window can take it at any moment, so the grab is tried until it holds.
    // The loop is not run meanwhile: a focus loss it delivered would close an
    // open text line.
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    for (;;)
    {
        c.grabKeyboardFocus();

        // Passing true also accepts focus held by a child of c.
        if (c.hasKeyboardFocus (true))
            return true;

        // Checked after an attempt, so the focus is tried at least once.
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

bool UiDriver::key (juce::Component& c, const juce::KeyPress& key)
{
    takeKeyboardFocus (c);
    return getPeer().handleKeyPress (key);
}

void UiDriver::typeAndReturn (const juce::String& text)
{
    if (auto* line = findShownTextEditor (*window))
        takeKeyboardFocus (*line);

    // The character is given both as key code and as text character; a text editor inserts the
    // latter.
    for (auto character : text)
        getPeer().handleKeyPress (juce::KeyPress ((int) character, {}, character));

    getPeer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
}
} // namespace qvtest
