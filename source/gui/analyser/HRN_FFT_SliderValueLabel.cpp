/*
 * A press writes the label's value to its knob and notifies listeners before returning.
 */
#include "gui/analyser/HRN_FFT_SliderValueLabel.h"

void HRN_FFT_SliderValueLabel::mouseDown (const juce::MouseEvent&)
{
    if (owner != nullptr && hasValue)
        owner->setValue (value, juce::sendNotificationSync);
}
