#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The value read-out of a front-panel knob, a sibling of the knob in its parent.
    Its text editor is transparent and unframed, so typing happens on the label's
    own pill.
*/
class SliderValueTextBox : public juce::Label
{
public:
    SliderValueTextBox() = default;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueTextBox)
};
