#pragma once

#include <qv_gui/qv_gui.h>

#include "gui/analyser/VHRNq_ColumnCoverage.h"

/**
    The analyser view's picture, kept between display refreshes at the
    screen's pixel density: a layer under the spectra (the plate and the
    grid), the spectra themselves (paths filled, or outlined, each in one
    colour, in order), and a layer over them (the edge fades and the labels).

    The layers are painted by the owner through the framework's renderer and
    change only with the size and the scales. The spectra are rasterised
    column by column (VHRNq_ColumnCoverage), and each pixel is composed as
    the renderer would draw it: the layer under, each shape blended with its
    coverage, the layer over. After a refresh only the pixels where a shape's
    edge was or is now are composed again, and the owner learns which areas
    changed, so that it repaints those alone; a spectrum that did not move
    costs nothing.

    Message thread only.
*/
class VHRNq_SpectrumCanvas
{
public:
    /** Paints a layer in the owner's coordinates. */
    using LayerPainter = std::function<void (juce::Graphics&)>;

    VHRNq_SpectrumCanvas() = default;

    /** The owner's size, the screen pixels per unit of its coordinates and
        where its top left lands on the screen, in screen pixels: the picture
        lies on the screen's whole pixels (juce::QvDeviceLayer::Placement), so
        it is copied to the screen as it is. A change makes the picture new:
        every pixel is composed at the next update. */
    void setGeometry (int width, int height, float density, juce::Point<float> deviceOrigin = {});

    /** The pixel density of the picture (0 before the first setGeometry). */
    float getDensity() const noexcept           { return placement.density; }

    /** Where the picture lies on the screen's pixel grid. */
    const juce::QvDeviceLayer::Placement& getPlacement() const noexcept   { return placement; }

    /** True when the layers must be painted before the next update. */
    bool needsLayers() const noexcept           { return layersNeeded; }

    /** Asks for the layers to be painted again (the owner's scales changed). */
    void invalidateLayers() noexcept            { layersNeeded = true; }

    /** Paints the layers under and over the spectra; every pixel is composed
        at the next update. */
    void paintLayers (const LayerPainter& under, const LayerPainter& over);

    /** Shape index's path (owner's coordinates), filled in the colour; null
        or an empty path for none. A path unlike the last one is rasterised
        at the next update; a colour unlike the last one composes the whole
        picture again. */
    void setFill (int index, const juce::Path* path, juce::Colour colour);

    /** The same for the outline of the path, stroked as the stroke type says. */
    void setOutline (int index, const juce::Path* path, juce::Colour colour, const juce::PathStrokeType& stroke);

    /** Composes what changed since the last update and returns the areas, in
        the owner's coordinates, whose pixels changed. */
    const juce::RectangleList<int>& update();

    /** The picture: the whole screen pixels that the owner's area touches. */
    const juce::Image& getImage() const noexcept    { return picture; }

    /** The number of shapes a canvas draws. */
    static constexpr int maxShapes = 3;

private:
    struct Shape
    {
        juce::Path source;                      // the last path given, in the owner's coordinates
        bool present = false;
        bool outline = false;
        juce::PathStrokeType stroke { 1.0f };
        juce::PixelARGB colour;
        bool changed = true;                    // to be rasterised at the next update

        juce::Path strokeShape;                 // the outline as a path to fill
        VHRNq_ColumnCoverage coverage, before;  // now, and before the last rasterisation
    };

    void setShape (int index, const juce::Path* path, juce::Colour, bool outline, const juce::PathStrokeType&);
    void rasterise (Shape&);
    /** Composes rows first .. end - 1 of column x again: every one, or after
        the shapes marked were rasterised, those whose levels changed. Returns
        the rows whose pixels were composed. */
    juce::Range<int> composeColumn (int x, int first, int end, const std::array<bool, maxShapes>* rasterised,
                                    const juce::Image::BitmapData& under, const juce::Image::BitmapData& over,
                                    const juce::Image::BitmapData& picture) const noexcept;
    void blendFirstShapeOnPlate();
    void findPlainPixels();
    void composeAll();
    void composeChanged (const std::array<bool, maxShapes>& rasterised);
    void addChangedArea (int left, int right, int top, int bottom);
    void flushChangedRun();

    int width = 0, height = 0;                  // owner's size
    int pixelWidth = 0, pixelHeight = 0;
    juce::QvDeviceLayer::Placement placement;
    juce::AffineTransform toPixels;

    juce::Image under, over, picture;

    // Most pixels show the plate alone under the shapes, with nothing over
    // them: a bit per pixel says so, and those are composed without reading
    // the layers.
    juce::PixelARGB plate;
    std::vector<juce::uint64> plainPixels;      // column by column, 64 pixels a word
    int plainWordsPerColumn = 0;

    std::array<juce::PixelARGB, 256> plateWithFirstShape;   // the plate under the first shape, by its level

    bool layersNeeded = true, everythingChanged = true;
    std::array<Shape, maxShapes> shapes;

    juce::RectangleList<int> changedAreas;     // in the owner's coordinates
    juce::Rectangle<int> changedRun;            // the tiles side by side so far

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRNq_SpectrumCanvas)
};
