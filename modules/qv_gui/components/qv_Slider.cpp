/*
 * Substitutes the double-click return value for slider values while a reset key is held. The mouse
 * and key handlers update resetModifierHeld before passing the event to Slider, because Slider may
 * call snapValue() while handling it. snapValue() then chooses the value from that flag alone.
 */
namespace juce
{

QvSlider::QvSlider()
{
    setVelocityModeParameters (1.0, 1, 0.0, true, ModifierKeys::shiftModifier);
}

QvSlider::~QvSlider() = default;

bool QvSlider::isResetModifierIn (const ModifierKeys& mods) const noexcept
{
    return (mods.getRawFlags() & resetModifiers) != 0;
}

void QvSlider::mouseEnter (const MouseEvent& e)
{
    if (! resetModifierHeld)
        resetModifierHeld = isResetModifierIn (e.mods);

    Qv_ComponentWithHint<Slider>::mouseEnter (e);
}

void QvSlider::mouseExit (const MouseEvent& e)
{
    resetModifierHeld = false;
    Qv_ComponentWithHint<Slider>::mouseExit (e);
}

void QvSlider::mouseDown (const MouseEvent& e)
{
    if (! resetModifierHeld)
        resetModifierHeld = isResetModifierIn (e.mods);

    Slider::mouseDown (e);
}

void QvSlider::mouseDrag (const MouseEvent& e)
{
    // The flag is only raised here, so a reset that has begun lasts until the mouse is released or
    // leaves, or the modifier keys change.
    if (! resetModifierHeld)
        resetModifierHeld = isResetModifierIn (e.mods);

    if (isEnabled())
        Slider::mouseDrag (e);
}

void QvSlider::mouseUp (const MouseEvent& e)
{
    resetModifierHeld = false;
    Slider::mouseUp (e);
}

void QvSlider::mouseDoubleClick (const MouseEvent&)
{
}

void QvSlider::mouseWheelMove (const MouseEvent& e, const MouseWheelDetails& wheel)
{
    if (! resetModifierHeld)
        resetModifierHeld = isResetModifierIn (e.mods);

    Slider::mouseWheelMove (e, wheel);
}

void QvSlider::modifierKeysChanged (const ModifierKeys& modifiers)
{
    // Unlike the mouse handlers above, this can also lower the flag, so letting go of the key ends
    // the reset.
    resetModifierHeld = isResetModifierIn (modifiers);
    Slider::modifierKeysChanged (modifiers);
}

double QvSlider::snapValue (double attemptedValue, DragMode)
{
    return resetModifierHeld ? getDoubleClickReturnValue() : attemptedValue;
}

} // namespace juce
