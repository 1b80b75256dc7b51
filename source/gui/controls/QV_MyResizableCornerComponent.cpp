/*
 * Lets the user resize a component by dragging its bottom right corner. With a base width set, a
 * drag becomes a scale factor written to the parameter manager, and the component's bounds are not
 * touched here; without one, the drag resizes the component through the constrainer. mouseDown
 * records the starting bounds that each later drag is measured from, so setSizeAndLimits has to
 * come before a drag that should scale. The triangle is painted only while the manager reports the
 * mouse over the editor.
 */
#include "gui/controls/QV_MyResizableCornerComponent.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    juce::Path triangle (float w, float h)
    {
        juce::Path path;
        path.addTriangle (0.0f, h, w, h, w, 0.0f);
        return path;
    }
}

// A positioner, where the component has one, takes the new bounds in place of a direct setBounds,
// so it stays in charge of the placement.
void QV_ComponentBoundsConstrainer::applyBoundsToComponent (juce::Component& c, juce::Rectangle<int> bounds)
{
    if (auto* positioner = c.getPositioner())
        positioner->applyNewBounds (bounds);
    else
        c.setBounds (bounds);
}

//==============================================================================
QV_MyResizableCornerComponent::QV_MyResizableCornerComponent (juce::Component& target, HRNqParamsManager& manager)
    : component (&target), paramsManager (&manager), trianglePath (triangle (20.0f, 20.0f))
{
    // Drawn only once the mouse is known to be over the window.
    manager.addNonAutomatableParamListener (this, mouseOverEditor, juce::QvParamsManager::registerSilently);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
}

QV_MyResizableCornerComponent::~QV_MyResizableCornerComponent()
{
    // Must name the same id as the registration, or the manager would keep a pointer to a
    // destroyed listener. The manager has to outlive this corner.
    paramsManager->removeNonAutomatableParamListener (this, mouseOverEditor);
}

//==============================================================================
void QV_MyResizableCornerComponent::setFixedAspectRatio (double ratio)
{
    // A ratio of 0 means no fixed ratio to the constrainer, so negative values switch the ratio
    // off too.
    constrainer.setFixedAspectRatio (juce::jmax (ratio, 0.0));
}

void QV_MyResizableCornerComponent::setSizeAndLimits (const int& baseW, const int& baseH, const int& minW, const int& minH,
                                                      const int& maxW, const int& maxH)
{
    baseWidth = baseW;
    baseHeight = baseH;

    const auto smallestWidth = juce::jmax (minW, 0);
    const auto smallestHeight = juce::jmax (minH, 0);
    // Each maximum is raised to at least its minimum, so the constrainer never gets a crossed
    // range.
    constrainer.setSizeLimits (smallestWidth, smallestHeight, juce::jmax (maxW, smallestWidth), juce::jmax (maxH, smallestHeight));

    // The stricter dimension decides, so both stay within their limits. For a base of 1000 x 500,
    // a minimum of 500 x 300 gives max (0.5, 0.6) = 0.6 and a maximum of 2000 x 800 gives min
    // (2.0, 1.6) = 1.6.
    minScale = juce::jmax ((float) minW / (float) baseW, (float) minH / (float) baseH);
    maxScale = juce::jmin ((float) maxW / (float) baseW, (float) maxH / (float) baseH);
}

void QV_MyResizableCornerComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != mouseOverEditor)
        return;

    isMouseOverEditor = (bool) value;
    repaint();
}

//==============================================================================
bool QV_MyResizableCornerComponent::hitTest (int x, int y)
{
    // At 20 x 20 and x = 10 the limit is 20 - 10 - 5 = 5, so the corner reacts from y = 5 although
    // the triangle starts at y = 10. Testing w first also avoids a division by zero.
    const auto w = getWidth();
    const auto h = getHeight();

    // Everything below the line from (0, 3/4 h) to (w, -1/4 h): the triangle and a band above it.
    return w > 0 && y >= h - (x * h) / w - h / 4;
}

void QV_MyResizableCornerComponent::mouseDown (const juce::MouseEvent& e)
{
    if (component == nullptr)
        return;

    if ((bool) paramsManager->getNonAutomatableParamValue (analyserSettingsWindowOpen))
        paramsManager->setNonAutomatableParamValue (this, analyserSettingsWindowOpen, false);

    if (e.mods.isCommandDown())
    {
        paramsManager->setNonAutomatableParamValue (this, scaleFactor, 1.0);
        // Makes mouseDrag ignore the rest of this press, which returns before originalBounds is
        // taken.
        isResetClick = true;
        return;
    }

    originalBounds = component->getBounds();
}

void QV_MyResizableCornerComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (component == nullptr || isResetClick)
        return;

    if (baseWidth > 0)
    {
        // Only the horizontal movement counts; the window derives its height from the scale.
        const auto dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
        // Measured from the width at the press, so steps do not add up: with a base of 1000 and a
        // starting width of 1000, a drag of 250 to the right gives 1.25.
        auto scale = (float) (originalBounds.getWidth() + dx) / (float) baseWidth;
        scale = scale < minScale ? minScale : juce::jmin (scale, maxScale);
        paramsManager->setNonAutomatableParamValue (this, scaleFactor, (double) scale);
        return;
    }

    auto bounds = originalBounds;
    bounds.setWidth (juce::jmax (0, bounds.getWidth() + juce::roundToInt (e.position.x - e.mouseDownPosition.x)));
    bounds.setHeight (juce::jmax (0, bounds.getHeight() + juce::roundToInt (e.position.y - e.mouseDownPosition.y)));
    // The flags name the bottom and right edges as the ones being dragged, so limits are applied
    // there and the top left corner stays in place.
    constrainer.setBoundsForComponent (component, bounds, false, false, true, true);
}

void QV_MyResizableCornerComponent::mouseUp (const juce::MouseEvent&)
{
    isResetClick = false;
}

void QV_MyResizableCornerComponent::mouseExit (const juce::MouseEvent&)
{
    isResetClick = false;
}

void QV_MyResizableCornerComponent::paint (juce::Graphics& g)
{
    // Affects the drawing only; hitTest does not look at this flag.
    if (! isMouseOverEditor)
        return;

    g.setColour (GuiTheme::labelColour);
    g.fillPath (trianglePath);
}

void QV_MyResizableCornerComponent::resized()
{
    // Replaces the 20 x 20 path from the constructor, so the drawn triangle follows the size that
    // hitTest uses.
    trianglePath = triangle ((float) getWidth(), (float) getHeight());
}
