/*
 * Answers both invalidate calls with the open flag and notes each refusal in missed, which
 * setOpen() turns into one repaint of the owner.
 */
#include "gui/editor/RepaintGate.h"

RepaintGate::RepaintGate (juce::Component& c) : owner (c) {}

void RepaintGate::setOpen (bool shouldBeOpen)
{
    // Set before the repaint below, which has to find the gate open when it comes back through
    // pass().
    open = shouldBeOpen;

    // What changed meanwhile is shown at once.
    if (open && missed)
    {
        missed = false;
        owner.repaint();
    }
}

void RepaintGate::paint (juce::Graphics& g)
{
    owner.paintEntireComponent (g, false);
}

bool RepaintGate::pass() noexcept
{
    missed = missed || ! open;
    return open;
}
