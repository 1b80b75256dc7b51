#pragma once

#include <qv_gui/qv_gui.h>

#include "gui/controls/DisplayRefreshParamListener.h"
#include "gui/controls/SliderValueTextBox.h"

class HRNqParamsManager;
class HRNq_LAF;

/**
    A front-panel rotary control bound to one automatable parameter.

    Drags, the wheel, the arrow keys, a reset-click and typed text become
    parameter changes through the registry, with host gestures and with the knob
    itself as source. While hovered it publishes its parameter and band for the
    hint bar and the chart, shows its value in a small label under the knob (also
    while the chart points at its parameter), and, held for 200 ms on a band that
    can be auditioned, switches the audition on.

    Not used directly: the encoders and the filter knobs build on it.
*/
class HRNq_Slider : public juce::QvSlider,
                    public juce::Label::Listener,
                    public DisplayRefreshParamListener,
                    public juce::QvParamsManager::NonAutomatableParamListener,
                    private juce::Timer
{
public:
    HRNq_Slider();
    ~HRNq_Slider() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override;

    /** Re-renders the value label from the current value; touches no parameter. */
    void valueChanged() override;

    /** The knob keeps to its own reset-click; the framework's reset modifier does not pin its value. */
    double snapValue (double attemptedValue, DragMode) override;

    //==============================================================================
    virtual void setLabel (const juce::String&);

    /** Binds the knob to parameter id of manager: hover hint, band bit, audition,
        default, range and the registry callbacks; then shows the current value. */
    virtual void defineSliderParam (HRNqParamsManager& manager, const int& id);

    /** Adds the knob (shown if asked) and its hidden value label to parent. */
    virtual void addSliderToParent (juce::Component* parent, const bool& visible);

    void labelTextChanged (juce::Label*) override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    /** How far one wheel step of wheelDelta moves value: 15 % of the travel per
        unit of delta, within the range. */
    virtual float getMouseWheelDelta (float value, float wheelDelta);

    virtual void buildPictograms();

    /** Where the left (upwards false) or right arrow key takes the knob, before
        the range snaps it: as far as one notch of a mouse wheel turns it. */
    virtual double getKeyStepTarget (bool upwards);

    /** The wheel turn of one notch of a mouse wheel, as the framework reports it. */
    static constexpr float wheelNotch = 50.0f / 256.0f;

    /** Gives the knob a new range: drags, the wheel, keys and typed values land on
        its legal values. The value the knob holds stays as it is. */
    void setKnobRange (const juce::NormalisableRange<double>& range);

    /** The range the slider works in now. */
    const juce::NormalisableRange<double>& getKnobRange() const noexcept { return knobRange; }

    //==============================================================================
    /** Bit of a parameter in "MOUSE OVER PARAM"; 0x80000 means none. */
    static int getParamBit (int id) noexcept;
    /** Band bit of a parameter in "MOUSE OVER FILTER" and "MOUSE DRAG FILTER"; 128 means none. */
    static int getBandBit (int id) noexcept;
    /** The value a reset-click gives a parameter. */
    static float getDefaultValue (int id) noexcept;
    /** The "FILTER AUDITION" value of a parameter's band, or -1. */
    static int getAuditionId (int id) noexcept;

    //==============================================================================
    HRNqParamsManager* manager = nullptr;
    int paramId = -1;
    int auditionId = -1;
    int paramBit = 0x80000;
    SliderValueTextBox valueLabel;

    /** The knob's body (all but its value marks) as the screen shows it; the
        look-and-feel draws the body through it. */
    juce::QvDeviceLayer bodyLayer;

    juce::Time lastWheelTime;
    std::atomic<float> valueAtAnchor { 0.0f };   ///< knob value at the drag anchor
    std::atomic<float> anchorY { 0.0f };         ///< mouse y at the drag anchor, knob coordinates
    std::atomic<float> lastY { 0.0f };           ///< latest mouse y of the drag
    float defaultValue = 100.0f;
    float fineFactor = 0.25f;
    bool fineAtPress = false, altAtPress = false;
    bool resetClick = false;
    bool movedSincePress = false;   ///< drags count once the mouse has left the press point

    /** Modifier keys (without mouse buttons) of a reset-click and of a fine drag, matched
        exactly. The window sets them by the host's plug-in format; they hide the slider
        base's reset mask, which the knobs do not use. */
    int resetModifiers = juce::ModifierKeys::commandModifier;
    int fineModifiers = juce::ModifierKeys::shiftModifier;

    juce::Font regularFont, boldFont;

    /** Told true when the band's audition should start and false when it should stop. */
    std::function<void (bool)> onAuditionChanged = [] (bool) {};

protected:
    /** Takes the turn of the knob's face at the press; the turning knobs override it. */
    virtual void capturePressSpin (const juce::MouseEvent&) {}

    /** The press shared by every knob; capturePressSpin runs unless it is a reset-click. */
    void pressKnob (const juce::MouseEvent&);

    /** False until the mouse first leaves the press point; then every drag counts. */
    bool hasMovedSincePress (const juce::MouseEvent&);

    /** The drag shared by every knob; distanceScale 1 moves the range in 250 pixels. */
    void dragKnob (const juce::MouseEvent&, float distanceScale, bool throughSnapValue);

    /** The drag of the knobs whose face turns: unless it is a reset-click, spin entry
        spinIndex of look (if any) turns one revolution per 200 pixels from pressY (800
        with the fine keys), and the value moves at half the base speed, 500 pixels
        covering the range. */
    void dragTurningKnob (const juce::MouseEvent&, HRNq_LAF* look, int spinIndex, float pressY, bool throughSnapValue);

    /** Re-anchors when the mapped proportion passed an end; returns it within 0 .. 1. */
    float reanchorAtEnds (float proportion, float y);

    bool isModifierSet (const juce::ModifierKeys& mods, int set) const noexcept;

    /** Opens the knob's host gesture once; wheel steps and presses share it. */
    void beginGesture();
    void endGesture();

    /** How far a wheel event turns, on its larger axis and in the wheel's direction;
        0 for events to ignore: the framework's duplicates (same time stamp) and
        turns with a mouse button held. */
    float getWheelTurn (const juce::MouseEvent&, const juce::MouseWheelDetails&);

private:
    void timerCallback() override;
    void startAudition (bool shouldStart);

    /** True when value is one of the knob's legal values (compared as floats). */
    bool isLegalValue (double value) const;

    /** Sets value as the knob's value without moving it onto a legal value. */
    void holdExactValue (double value);

    bool gestureOpen = false;
    bool holdingExactValue = false;     ///< the slider's range lets any value within its ends through
    juce::NormalisableRange<double> knobRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_Slider)
};
