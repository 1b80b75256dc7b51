#pragma once

#include "gui/controls/SliderValueTextBox.h"

/**
    One value line of a chart value box. Its box configures it; a double-click
    on its band's handle opens its editor, which, like a knob's, is transparent
    and unframed so that typing happens on the box's own background, in the
    box's light text colour.
*/
class HandleValueTextBox : public SliderValueTextBox
{
public:
    HandleValueTextBox() = default;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandleValueTextBox)
};
