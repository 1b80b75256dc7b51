#include "gui/chart/HandleValueTextBox.h"
#include "gui/theme/GuiTheme.h"

juce::TextEditor* HandleValueTextBox::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor (getName());
    textEditor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*textEditor);

    textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::textColourId, GuiTheme::labelColour);
    textEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa9ccdb));
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}
