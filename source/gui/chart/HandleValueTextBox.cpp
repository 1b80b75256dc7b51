/*
 * Takes the editor built by SliderValueTextBox and changes only its text colour, leaving the rest
 * of its setup alone.
 */
#include "gui/chart/HandleValueTextBox.h"
#include "gui/theme/GuiTheme.h"

juce::TextEditor* HandleValueTextBox::createEditorComponent()
{
    auto* textEditor = SliderValueTextBox::createEditorComponent();
    textEditor->setColour (juce::TextEditor::textColourId, GuiTheme::labelColour);
    return textEditor;
}
