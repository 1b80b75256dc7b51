/*
 * Turns a dB curve into two pixel paths and fades them in and out. rebuildPaths has the derived
 * class fill curveDb, traces it, places the handle and then makes the area and stroke, unless the
 * node is invisible and staying so. In that case the work waits until updateGraphAlphaColour picks
 * a look that shows it. Painting uses the current fade values, which performAnimation moves.
 */
#include "gui/chart/GraphColouredNode.h"

namespace
{
    struct Look { float fill, line; };
    constexpr Look looks[] = { { 0.0f, 0.0f }, { 0.0f, 0.4f }, { 0.55f, 0.1f }, { 0.2f, 0.4f },
                               { 0.0f, 0.2f }, { 0.3f, 0.05f }, { 0.1f, 0.2f } };

    bool hasDrawingSegment (const juce::Path& path)
    {
        for (juce::Path::Iterator i (path); i.next();)
            if (i.elementType != juce::Path::Iterator::startNewSubPath)
                return true;

        return false;
    }
}

GraphColouredNode::GraphColouredNode (juce::Colour c)
    : colour (c)
{
    // All flags are still false here, so the state is 0, equals lookState and starts no fade.
    updateGraphAlphaColour();
}

void GraphColouredNode::recalculatePath()
{
    if (rebuildPaths() && parent != nullptr)
        parent->childGraphChanged (this);
}

bool GraphColouredNode::rebuildPaths()
{
    const auto count = getCurveSize();

    if (count == 0)
        return false;

    applyFilterToGraphData();
    traceCurve();
    // Has to run between tracing and outlining, because buildOutlines replaces the traced curve in
    // secondPath with the stroke's shape.
    recalculateNodeHandle();

    // A curve that is not drawn and is not fading in (the mouse is not over the
    // window) gets its area and outline when its look makes it drawn.
    outlinesWaiting = ! (isDrawn() || fill.target > 0.0f || line.target > 0.0f);

    if (! outlinesWaiting)
        buildOutlines();

    return true;
}

void GraphColouredNode::traceCurve()
{
    const auto* curve = getCurve();
    const auto count = getCurveSize();

    secondPath.clear();
    // Reads the first value unchecked, so callers make sure the curve is not empty.
    secondPath.startNewSubPath (0.0f, curve[0]);

    for (int i = 1; i < count; ++i)
        secondPath.lineTo ((float) i, curve[i]);
}

void GraphColouredNode::buildOutlines()
{
    // The copy is taken while secondPath is still the bare curve; the stroke then overwrites it.
    firstPath = secondPath;
    // Closes the area along the 0 dB line. For 300 columns the curve ends at x = 299, then goes to
    // (300, 0) and back to (0, 0).
    firstPath.lineTo ((float) getCurveSize(), 0.0f);
    firstPath.lineTo (0.0f, 0.0f);
    firstPath.closeSubPath();
    firstPath.applyTransform (dbToPixel);

    // The outline is made under the transform, so its thickness is in pixels, not dB.
    juce::PathStrokeType (getStrokeThickness(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (secondPath, secondPath, dbToPixel, 1.0f);

    outlinesWaiting = false;
}

void GraphColouredNode::paintGraph (juce::Graphics& g)
{
    for (auto* child : children)
        child->paintGraph (g);

    if (fill.value > 0.0f && ! g.getClipBounds().isEmpty() && hasDrawingSegment (firstPath))
    {
        g.setColour (colour.withAlpha (fill.alphaByte()));
        g.fillPath (firstPath);
    }

    // While outlines wait, secondPath is in dB coordinates and must not be filled as pixels.
    if (line.value > 0.0f && ! outlinesWaiting)
    {
        g.setColour (colour.withAlpha (line.alphaByte()));
        g.fillPath (secondPath);
    }
}

void GraphColouredNode::updateGraphAlphaColour()
{
    auto state = 0;

    // Pressed wins over hovered. Bypassed and hovered gives 4 + 2 = 6, so the fades head for 0.1
    // and 0.2.
    if (isOverEditor)
        state = (isEngaged ? 1 : 4) + (isPressed ? 1 : isHovered ? 2 : 0);

    // An unchanged look leaves a running fade alone and asks for no repaint.
    if (state == lookState)
        return;

    lookState = state;
    fill.fadeTo (looks[state].fill);
    line.fadeTo (looks[state].line);

    // The rebuild that set outlinesWaiting left its values in curveDb, so only the paths are made
    // here, without computing the filter again.
    if (outlinesWaiting && (fill.target > 0.0f || line.target > 0.0f) && getCurveSize() > 0)
    {
        traceCurve();
        buildOutlines();
    }

    if (parent != nullptr)
        parent->childGraphChanged (this);
}

void GraphColouredNode::performAnimation (double elapsedMs)
{
    fill.advance (elapsedMs);
    line.advance (elapsedMs);
    GraphNode::performAnimation (elapsedMs);
}

void GraphColouredNode::onAnimationEnd()
{
    fill.finish();
    line.finish();
    GraphNode::onAnimationEnd();
}
