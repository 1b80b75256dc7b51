#pragma once

#include "gui/chart/ChartFade.h"
#include "gui/chart/GraphNodeWithPath.h"

/**
    A coloured curve with one point per pixel column: the derived class writes
    the curve in dB, this class turns it into the area between the curve and the
    0 dB line (first path) and the outline of its stroke (second path), both in
    pixels, and fades their opacities with the node's look.

    Looks (fill = area, line = stroke opacity):
      0 mouse not over the editor    0     0
      1 engaged, idle                0     0.4
      2 engaged, pressed             0.55  0.1
      3 engaged, hovered             0.2   0.4
      4 bypassed, idle               0     0.2
      5 bypassed, pressed            0.3   0.05
      6 bypassed, hovered            0.1   0.2
*/
class GraphColouredNode : public GraphNodeWithPath
{
public:
    explicit GraphColouredNode (juce::Colour colour);

    /** Computes the curve, places the node's handle and rebuilds both paths,
        then has the whole chart repainted. */
    void recalculatePath() override;

    /** recalculatePath without the repaint; false when the node has no size yet. */
    bool rebuildPaths();

    /** Children first, then the area and the stroke at their opacities. */
    void paintGraph (juce::Graphics& g) override;

    void performAnimation (double elapsedMs) override;
    void onAnimationEnd() override;

    /** Works out the look from the four flags; a new look starts a fade of both opacities. */
    virtual void updateGraphAlphaColour();

    /** Writes width values in dB into curveDb. */
    virtual void applyFilterToGraphData() = 0;

    /** Places the node's handle; secondPath still holds the curve in column / dB
        coordinates when this is called. */
    virtual void recalculateNodeHandle() = 0;

    /** The curve in dB, one value per column. */
    float* getCurve() noexcept                  { return static_cast<float*> (curveDb.getData()); }
    int getCurveSize() const noexcept           { return (int) (curveDb.getSize() / sizeof (float)); }

    /** Whether the area or the stroke is drawn at all now. */
    bool isDrawn() const noexcept               { return fill.value > 0.0f || line.value > 0.0f; }

    /** Thickness of the stroke, pixels. */
    float getStrokeThickness() const noexcept   { return scale; }

    int lookState = 0;
    juce::MemoryBlock curveDb;      ///< width floats once a derived class sizes it
    juce::Colour colour;
    ChartFade fill, line;           ///< opacities of the area and of the stroke
    bool isEngaged = false, isHovered = false, isOverEditor = false, isPressed = false;

private:
    /** secondPath becomes the curve in column / dB coordinates. */
    void traceCurve();

    /** The area (firstPath) and the stroke's outline (secondPath) from the traced curve, in pixels. */
    void buildOutlines();

    bool outlinesWaiting = false;   ///< secondPath holds the traced curve, not yet its outline
};
