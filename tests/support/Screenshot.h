#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/** Renders c (with its children) at the given scale and writes it as a PNG;
    false when the file could not be written. For looking at what was drawn. */
bool saveScreenshot (juce::Component& c, const juce::File& file, float scale = 1.0f);

/** The same for one area of c, in c's coordinates, to look at details closely. */
bool saveScreenshot (juce::Component& c, juce::Rectangle<int> area, const juce::File& file, float scale);
} // namespace qvtest
