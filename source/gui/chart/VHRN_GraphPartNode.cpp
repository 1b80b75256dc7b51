/*
 * Keeps a band's handle in step with its curve: range, size and animation calls go to the base
 * node first and then to the handle. refreshMovedOnly wraps a rebuild and reports to the parent
 * just the area where the curve, the disc or the value box is affected. followChartState deals
 * with the scale and mouse values that bands share, and returns false for ids the subclass has to
 * handle.
 */
#include "gui/chart/VHRN_GraphPartNode.h"
#include "gui/chart/ChartCurveArea.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

VHRN_GraphPartNode::VHRN_GraphPartNode (int bandBit, juce::Colour c)
    : GraphColouredNode (c), bandId (bandBit)
{
}

void VHRN_GraphPartNode::setChartGainRange (juce::Range<float> range, bool propagate)
{
    GraphColouredNode::setChartGainRange (range, propagate);
    // defineHandle has to run before the ranges are set. Where assertions are compiled out, a
    // missing handle is simply skipped.
    jassert (handle != nullptr);

    if (handle != nullptr)
        handle->setChartGainRange (range);
}

void VHRN_GraphPartNode::setChartFrequencyRange (juce::Range<float> range, bool propagate)
{
    GraphColouredNode::setChartFrequencyRange (range, propagate);
    jassert (handle != nullptr);

    if (handle != nullptr)
        handle->setChartFreqRange (range);
}

void VHRN_GraphPartNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    GraphColouredNode::setGraphSize (newWidth, newHeight, propagate);

    if (handle == nullptr)
        return;

    handle->chartWidth = newWidth;
    handle->chartHeight = newHeight;

    if (auto* box = handle->valueBox.get())
    {
        const auto s = (double) handle->scale;
        // HI BOOST has three value lines, hence the taller box: at scale 2 it is 170 x 108 pixels,
        // the others 170 x 72.
        const auto boxHeight = bandId == ParamData::hiBoostHandle ? 54.0 : 36.0;
        box->setSize (juce::roundToInt (85.0 * s), juce::roundToInt (boxHeight * s));
    }

    // Placing comes last because it depends on the chart and box sizes set above.
    if (handle->canBePlaced())
        handle->updateHandlePosition();
}

void VHRN_GraphPartNode::performAnimation (double elapsedMs)
{
    GraphColouredNode::performAnimation (elapsedMs);

    if (handle != nullptr)
        handle->performAnimation (elapsedMs);
}

void VHRN_GraphPartNode::onAnimationEnd()
{
    GraphColouredNode::onAnimationEnd();

    if (handle != nullptr)
        handle->onAnimationEnd();
}

void VHRN_GraphPartNode::refreshMovedOnly (const std::function<void()>& rebuildAndPlace)
{
    const auto count = getCurveSize();
    // Copied first because the rebuild overwrites the curve in place.
    drawnCurve.assign (getCurve(), getCurve() + count);
    const auto discBefore = handle != nullptr ? handle->bounds : juce::Rectangle<float>();
    auto* box = handle != nullptr ? handle->valueBox.get() : nullptr;
    const auto boxBefore = box != nullptr ? box->getBounds() : juce::Rectangle<int>();

    rebuildAndPlace();

    juce::Rectangle<int> area;

    // The curves are compared column by column, which needs equal counts.
    if (isDrawn() && count == getCurveSize())
        area = ChartCurveArea::ofMove (drawnCurve.data(), getCurve(), count, dbToPixel, getStrokeThickness());

    // Both the old and the new disc are added, so that the place it left is repainted as well.
    if (handle != nullptr && handle->isDrawn() && handle->bounds != discBefore)
        for (auto disc : { discBefore, handle->bounds })
            area = area.isEmpty() ? handle->getPaintedArea (disc) : area.getUnion (handle->getPaintedArea (disc));

    // A shown value box says the band's values, which a refresh changes.
    if (box != nullptr && box->isVisible())
        for (auto shown : { boxBefore, box->getBounds() })
            area = area.isEmpty() ? shown : area.getUnion (shown);

    if (parent != nullptr && ! area.isEmpty())
        parent->childAreaChanged (area);
}

bool VHRN_GraphPartNode::followChartState (int id, const juce::var& value)
{
    switch (id)
    {
        case scaleFactor:
            scale = ChartGeometry::scaleFrom (value, scale);
            // A new scale needs a new path, while the mouse states below change only the colours.
            recalculatePath();
            return true;

        case mouseOverEditor:   isOverEditor = (bool) value; break;
        // The value is a mask of band bits: with a bandId of 4, a value of 5 counts as hovered and
        // 3 does not.
        case mouseOverFilter:   isHovered = ((int) value & bandId) != 0; break;
        case mouseDragFilter:   isPressed = ((int) value & bandId) != 0; break;

        default:
            return false;
    }

    updateGraphAlphaColour();
    return true;
}
