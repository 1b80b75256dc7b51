#pragma once

#include "gui/controls/HRNq_RealButton.h"

/**
    A stepped switch: a row of diodes, one per position, each with a text label
    over it, the lit diode over the active position and one or two round
    clickable areas underneath. With one area every press steps forward and wraps
    around; with two, the left one steps down and the right one up, both stopping
    at the ends. Holding an area repeats its step every 350 ms. A click on a
    diode or its label selects that position, the mouse wheel steps without
    wrapping, and a focused diode takes the arrow keys.

    It drives one choice parameter whose value is the position index (LO Hz,
    HI BOOST KHz, HI CUT KHz); every user step writes the position in one
    gesture, also when an end stop left it unchanged.
*/
class HRNq_Switch : public HRNq_RealButton
{
public:
    HRNq_Switch (const size_t& nButtons, const size_t& nPositions);
    ~HRNq_Switch() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;
    void toggleStateChanged (juce::Button& area) override;
    void paramValueChanged (int id, float value) override;
    int getCurrentPosition() const noexcept override   { return position; }

    /** Sets the position and shows it: a target of 0 or more selects that position
        (the last one at most); a negative target makes one step of the area that
        was pressed last. */
    void updateCurrentState (const int& target);

    /** Gives each position its label and its accessible title, the label and
        the description joined by a space. Called once, before the first layout. */
    void setDiodeLabelsText (const juce::StringArray& labels, const juce::StringArray& descriptions);

    std::atomic<int> position { 0 };
    juce::OwnedArray<std::atomic<bool>> areaStates;   ///< each area's state after its last accepted click
    juce::Time lastWheelTime;

protected:
    /** Writes the current position after a user's step. */
    virtual void writePosition();

    /** The position a registry value stands for, always one of the switch's positions. */
    int positionForValue (float value) const noexcept;

private:
    void showPosition();
    void diodeClicked (int index, ButtonDarkDiode::OnClickMode);
    void selectPosition (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_Switch)
};
