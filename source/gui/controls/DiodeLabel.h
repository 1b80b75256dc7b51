#pragma once

#include <qv_gui/qv_gui.h>

/**
    The text over a diode of a switch ("20", "3", "off" ...). Its text is turned
    into outlines when it is laid out and filled in the theme's label colour;
    a click on it selects its position. Hidden from accessibility clients: the
    diode under it speaks for the position.
*/
class DiodeLabel : public juce::Label
{
public:
    DiodeLabel();
    ~DiodeLabel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void()> onClick = [] {};

    /** The text as outlines, made in resized. */
    juce::Path textPath;

protected:
    void textWasChanged() override;

private:
    void updateTextPath();

    /** The filled outlines as the screen shows them, made again with new outlines. */
    juce::QvDeviceLayer screenText;
    juce::uint32 textPathGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiodeLabel)
};
