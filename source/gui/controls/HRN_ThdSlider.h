#pragma once

#include <qv_gui/qv_gui.h>

#include "gui/controls/DisplayRefreshParamListener.h"
#include "gui/controls/SliderValueTextBox.h"

class HRNqParamsManager;

/**
    The small pointer knob of the plug-in's own saturation section: "THD" (0 to
    100 %) or "MAKEUP" (-10 to +10 dB). It keeps the framework slider's own mouse
    handling: a vertical drag of 250 pixels covers the range, shift drags slowly,
    the wheel steps, and the command key returns it to 0, its default. It draws
    itself in code, shows its name as a caption inside its bounds, and its value
    in a label beside it in the parent while hovered, pressed or pointed at.
*/
class HRN_ThdSlider : public juce::QvSlider,
                      public DisplayRefreshParamListener,
                      public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    HRN_ThdSlider (HRNqParamsManager& manager, int id);
    ~HRN_ThdSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void setName (const juce::String&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged() override;

    /** Installs how the value reads and how typed text becomes a value, and shows
        the value with them. */
    void setValueTextFunctions (std::function<juce::String (double)> valueToText,
                                std::function<double (const juce::String&)> textToValue);

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    //==============================================================================
    juce::Label caption;
    SliderValueTextBox valueLabel;
    HRNqParamsManager* manager;
    int paramId;

private:
    /** Asks for the knob to be drawn again at the next paint: a host automating
        the value faster than the screen refreshes costs one drawing per frame. */
    void invalidateKnob();

    /** Draws the knob for the current value and size into the picture paint shows. */
    void renderKnob();
    void showValueText();

    /** The parts of the knob that only turn with the value, made for the current size. */
    struct Shapes
    {
        juce::Path body, bodyOutline, top, topOutline, highlights;
    };

    juce::Image knobImage, metalDisc;
    juce::Image coreShade, capShade;        ///< the knob's round gradients, made in resized
    Shapes unturned;                        ///< pointing up, made in resized
    juce::Path turnedBody, turnedBodyOutline, turnedTop, turnedTopOutline;
    bool knobIsStale = true;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_ThdSlider)
};
