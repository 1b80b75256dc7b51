#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One value line of a chart value box. Its box configures it; a double-click
    on its band's handle opens its editor, which is transparent and unframed so
    that typing happens on the box's own background.
*/
class HandleValueTextBox : public juce::Label
{
public:
    HandleValueTextBox() = default;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandleValueTextBox)
};
