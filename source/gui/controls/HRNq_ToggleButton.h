#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HRNq_Button;

/**
    A round clickable area of a hardware-style control. A press flips its toggle
    state at once (so the owner reacts on press, not on release). On a push
    button, dragging off the area undoes the press and dragging back redoes it;
    on a switch, holding the area repeats its step every 350 ms through the
    owner's repeat, and dragging off stops it.

    It paints the main look-and-feel's button artwork and is hidden from
    accessibility clients: its owner speaks for it.
*/
class HRNq_ToggleButton : public juce::Button
{
public:
    explicit HRNq_ToggleButton (HRNq_Button& owner);
    ~HRNq_ToggleButton() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    /** Flips the toggle state with click and state messages, as a press does. */
    void flip();

    /** Interval of the hold repeat of a switch's area, in milliseconds. */
    static constexpr int repeatInterval = 350;

    bool isPressedInside = false;
    HRNq_Button* owner;

private:
    /** The press is over (released or left): a switch's repeat stops, a push button forgets it. */
    void endPress();
    bool isSwitchArea() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_ToggleButton)
};
