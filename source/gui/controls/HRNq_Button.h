#pragma once

#include <qv_gui/qv_gui.h>

#include "gui/controls/ButtonDarkDiode.h"
#include "gui/controls/ButtonLightDiode.h"
#include "gui/controls/DisplayRefreshParamListener.h"
#include "gui/controls/DiodeLabel.h"
#include "gui/controls/HRNq_ToggleButton.h"

class HRNqParamsManager;

/**
    The base of the front panel's hardware-style controls that are not knobs: the
    round ENGAGE push button and the stepped switches. It owns one or two round
    clickable areas at the bottom, a row of unlit diodes (one per position), the
    lit diode that sits over the active position (or shows a push button's on
    state), a text label over each diode of a switch and a caption under the
    control, and lays them out from its height.

    It binds the control to one automatable parameter, publishes its parameter
    and band for the hint bar and the chart while hovered or pressed, and gives a
    push button its on/off behaviour. Every change, whatever starts it (a click,
    a key, an accessibility client), goes through the first clickable area, so
    the control's state never drifts from the registry's.
*/
class HRNq_Button : public juce::Qv_ComponentWithHint<juce::Component>,
                    public DisplayRefreshParamListener
{
public:
    /** The caption under the control; hidden from accessibility clients. */
    class DescrLabel : public juce::Label
    {
    public:
        DescrLabel() = default;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    /** What times the repeat of a held clickable area. The button uses the
        framework's timer unless it is given a clock of its own. */
    class RepeatClock
    {
    public:
        virtual ~RepeatClock() = default;

        /** From now on calls button.timerCallback() every intervalMs, replacing an earlier start. */
        virtual void start (HRNq_Button& button, int intervalMs) = 0;
        virtual void stop (HRNq_Button& button) = 0;
        virtual bool isRunning (const HRNq_Button& button) const = 0;
    };

    /** nButtons clickable areas (1 or 2) and nPositions diodes (1 for a push button). */
    HRNq_Button (const size_t& nButtons, const size_t& nPositions);
    ~HRNq_Button() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** One tick of the repeat of a held area; nothing on a push button. */
    virtual void timerCallback();

    /** A clickable area's state changed (from a press, a repeat tick or a drag
        across its edge): a push button takes the area's state as its own. */
    virtual void toggleStateChanged (juce::Button& area);

    /** The registry changed the bound parameter: a push button follows it through
        its first area without writing it back. */
    void paramValueChanged (int id, float value) override;

    //==============================================================================
    /** Binds the control to parameter id of manager (a valid automatable id):
        hover hint, band bit, and the current value shown at once. */
    void defineButtonParam (HRNqParamsManager& manager, const int& id);

    /** Adds the control and its caption to parent, with the diode labels, and
        wires the mouse listeners so the control sees the events of all its parts. */
    void addButtonToParent (juce::Component* parent);

    /** Switches a push button on or off, as a click on its first area would, and
        writes the parameter (in one gesture) when the registry differs. */
    void setToggleState (bool on, juce::NotificationType);

    /** The position whose diode the lit diode covers: 0 on a push button. */
    virtual int getCurrentPosition() const noexcept    { return 0; }

    //==============================================================================
    /** Starts (or restarts) the repeat of a held area, stops it, and tells whether it runs. */
    void startRepeat (int intervalMs);
    void stopRepeat();
    bool isRepeating() const;

    /** Times the hold repeat with clock instead of the framework's timer; null goes
        back to the timer. The clock must outlive its use by this button. */
    void setRepeatClock (RepeatClock* clock) noexcept    { repeatClock = clock; }

    //==============================================================================
    size_t nButtons, nPositions;
    juce::OwnedArray<HRNq_ToggleButton> toggleButtons;   ///< index 0 left, index 1 right
    juce::OwnedArray<ButtonDarkDiode> diodes;
    juce::OwnedArray<DiodeLabel> diodeLabels;
    std::unique_ptr<ButtonLightDiode> lightDiode;
    bool isLit = false;                                 ///< a push button's on state
    DescrLabel descrLabel;
    std::atomic<int> lastPressedButton { 0 };           ///< index of the area that fired last
    HRNqParamsManager* paramsManager = nullptr;
    int paramId = -1;
    int buttonMode = 0;                                 ///< 0 push button, 1 stepped switch
    bool hasHRNqLookAndFeel = false;
    juce::Font labelFont;

protected:
    /** Takes an on state as the push button's own: lamp, diode flag and the write. */
    void applyToggleState (bool on);

    /** Writes value into the parameter id inside one gesture, with this control as source. */
    void writeParam (int id, float value);

private:
    /** The framework timer behind the hold repeat, while no clock is given. */
    struct FrameworkRepeat : juce::Timer
    {
        explicit FrameworkRepeat (HRNq_Button& b) : button (b) {}
        void timerCallback() override  { button.timerCallback(); }
        HRNq_Button& button;
    };

    FrameworkRepeat frameworkRepeat { *this };
    RepeatClock* repeatClock = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_Button)
};
