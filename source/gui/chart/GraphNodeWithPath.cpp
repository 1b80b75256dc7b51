/*
 * Keeps dbToPixel matched to the height and gain range, whichever arrives first. Existing paths
 * are not redrawn here.
 */
#include "gui/chart/GraphNodeWithPath.h"

void GraphNodeWithPath::setChartGainRange (juce::Range<float> range, bool propagate)
{
    GraphNode::setChartGainRange (range, propagate);
    updateTransform();
}

void GraphNodeWithPath::setChartFrequencyRange (juce::Range<float> range, bool propagate)
{
    // The transform leaves x alone, so a new frequency range does not affect it.
    GraphNode::setChartFrequencyRange (range, propagate);
}

void GraphNodeWithPath::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    GraphNode::setGraphSize (newWidth, newHeight, propagate);

    if (height > 0 && gainRange.getLength() > 0.0f)
    {
        // Rebuilding a path on every parameter change must not reallocate.
        const auto space = juce::roundToInt ((double) width * 3.2);
        // A width of 500 reserves 1600 coordinates.
        firstPath.preallocateSpace (space);
        secondPath.preallocateSpace (space);
        updateTransform();
    }
}

void GraphNodeWithPath::updateTransform()
{
    // Avoids dividing by an empty range; the previous transform stays.
    if (height <= 0 || gainRange.getLength() <= 0.0f)
        return;

    // Height 400 with -20 to 20 dB gives 10 pixels per dB, so 20 dB lands on row 0 and 0 dB on row
    // 200.
    const auto pixelsPerDb = (float) height / gainRange.getLength();
    dbToPixel = juce::AffineTransform (1.0f, 0.0f, 0.0f,
                                       0.0f, -pixelsPerDb, gainRange.getEnd() * pixelsPerDb);
}
