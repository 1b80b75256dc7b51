#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/**
    Counts the repaints a component asks for, itself or through its children, as
    the framework hands them to a component's cached image; it paints the
    component as usual. The component owns it once attached.
*/
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    /** Attaches a recorder to component and returns it; attaching repaints the
        component once, which the recorder counts. */
    static RepaintRecorder& attachTo (juce::Component& component);

    /** Repaint requests since the last take, and starts counting afresh. */
    int take() noexcept     { return std::exchange (requests, 0); }

    /** The area those requests asked to repaint (component pixels) since the
        last takeArea, and starts collecting afresh. */
    juce::RectangleList<int> takeArea()                 { return std::exchange (area, {}); }

    void paint (juce::Graphics& g) override             { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override                       { ++requests; area.add (owner.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& r) override { ++requests; area.add (r); return true; }
    void releaseResources() override                    {}

private:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    juce::Component& owner;
    int requests = 0;
    juce::RectangleList<int> area;
};
} // namespace qvtest
