#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Stands, as its cached image, between a component's parts and the screen:
    every repaint asked for inside the component passes through here on its way
    up, and while the gate is closed it goes no further. The component is
    painted as usual. When the gate opens, the whole component is repainted
    once if anything was held back.

    The component owns it once it is installed with setCachedComponentImage().
*/
class RepaintGate : public juce::CachedComponentImage
{
public:
    /** An open gate for owner. */
    explicit RepaintGate (juce::Component& owner);

    void setOpen (bool shouldBeOpen);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override                               { return pass(); }
    bool invalidate (const juce::Rectangle<int>&) override      { return pass(); }
    void releaseResources() override                            {}

private:
    bool pass() noexcept;

    juce::Component& owner;
    bool open = true, missed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintGate)
};
