/*
 * Builds the grid and the gain labels as paths from one table of gain units, so a line and its
 * label share the row rowOfGainUnit gives.
 */
#include "gui/analyser/VHRNq_FftRuller.h"

namespace
{
    /** The EQ chart's gain lines: grid units and their labels, top to bottom. */
    constexpr std::pair<int, const char*> gainLines[] = {
        { 35, "15" }, { 30, "10" }, { 25, "5" }, { 20, "0" }, { 15, "-5" }, { 10, "-10" }, { 5, "-15" },
    };
}

void VHRNq_FftRuller::updateLinesPath (juce::Path& path)
{
    path.clear();
    const auto t = lineThickness;

    // At a height of 400, unit 35 (+15 dB) falls on row 50; taking off half the thickness centres
    // the line there.
    for (auto& [unit, text] : gainLines)
        path.addRectangle (0.0f, rowOfGainUnit (unit) - 0.5f * t, rulerWidth, t);

    for (const auto& mark : getFrequencyMarks())
        path.addRectangle (columnOfFrequency (mark.frequency) - 0.5f * t, 0.0f, t, rulerHeight);
}

void VHRNq_FftRuller::updateSpecialPath (juce::Path& path)
{
    // The limit keeps the font height above zero even for a zero label height.
    const juce::Font font (juce::jlimit (0.1f, 10000.0f, 1.2f * labelFont.getHeight()));
    const auto& box = levelLabelArea;
    const auto width = (float) juce::roundToInt (1.2f * box.getWidth());
    const auto height = (float) juce::roundToInt (1.44f * box.getHeight());
    const auto left = (float) juce::roundToInt (box.getX() + box.getWidth());

    path.clear();

    // Starting half a box above the row centres the text on its line.
    for (auto& [unit, text] : gainLines)
        juce::qv_path_helpers::addTextToPath (path, font, text, { left, rowOfGainUnit (unit) - height / 2.0f, width, height },
                                              juce::Justification::centredRight);
}
