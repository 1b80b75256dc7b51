/*
 * Lays the label's text out as a path whenever its size or text changes, and paints that path
 * through a cached screen layer. Clicks go straight to onClick.
 */
#include "gui/controls/DiodeLabel.h"
#include "gui/theme/GuiTheme.h"

#include <qv_gui/qv_gui.h>

DiodeLabel::DiodeLabel() = default;
DiodeLabel::~DiodeLabel() = default;

void DiodeLabel::mouseDown (const juce::MouseEvent&)
{
    onClick();
}

void DiodeLabel::paint (juce::Graphics& g)
{
    screenText.draw (g, *this, getLocalBounds(), textPathGeneration, [this] (juce::Graphics& layer)
    {
        layer.setColour (GuiTheme::labelColour);
        layer.fillPath (textPath);
    });
}

void DiodeLabel::resized()
{
    // An open text editor has to be kept at the label's size here, since this override replaces
    // juce::Label's own.
    if (auto* textEditor = getCurrentTextEditor())
        textEditor->setBounds (getLocalBounds());

    updateTextPath();
}

void DiodeLabel::textWasChanged()
{
    updateTextPath();
}

void DiodeLabel::updateTextPath()
{
    textPath.clear();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    juce::qv_path_helpers::addTextToPath (textPath, getFont(), getText(), area, getJustificationType());
    // The layer compares this number to know its picture is out of date; repaint alone could show
    // the old text.
    ++textPathGeneration;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> DiodeLabel::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
