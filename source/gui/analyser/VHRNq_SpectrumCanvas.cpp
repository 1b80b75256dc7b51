#include "gui/analyser/VHRNq_SpectrumCanvas.h"

namespace
{
    // Pixels are composed again in tiles of this many columns, row by row, and
    // the changed areas are reported per tile.
    constexpr int tileWidth = 16;
}

//==============================================================================
void VHRNq_SpectrumCanvas::setGeometry (int newWidth, int newHeight, float newDensity)
{
    newWidth = juce::jmax (1, newWidth);
    newHeight = juce::jmax (1, newHeight);

    if (! (newDensity > 0.0f && std::isfinite (newDensity)))
        newDensity = 1.0f;

    if (newWidth == width && newHeight == height && newDensity == density && picture.isValid())
        return;

    width = newWidth;
    height = newHeight;
    density = newDensity;
    pixelWidth = juce::jmax (1, juce::roundToInt ((float) width * density));
    pixelHeight = juce::jmax (1, juce::roundToInt ((float) height * density));
    toPixels = juce::AffineTransform::scale ((float) pixelWidth / (float) width, (float) pixelHeight / (float) height);

    // Software images: their pixels are read and written in place.
    under = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, false, juce::SoftwareImageType());
    over = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
    picture = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false, juce::SoftwareImageType());

    for (auto& shape : shapes)
    {
        shape.coverage.setSize (pixelWidth, pixelHeight);
        shape.before.setSize (pixelWidth, pixelHeight);
        shape.changed = true;
    }

    layersNeeded = true;
    everythingChanged = true;
}

void VHRNq_SpectrumCanvas::paintLayers (const LayerPainter& paintUnder, const LayerPainter& paintOver)
{
    if (! picture.isValid())
        return;

    // The layer under is opaque, so blending onto it gives what blending onto
    // a 24-bit picture gives.
    under.clear (under.getBounds(), juce::Colours::black);

    {
        juce::Graphics g (under);
        g.addTransform (toPixels);
        paintUnder (g);
    }

    over.clear (over.getBounds());

    {
        juce::Graphics g (over);
        g.addTransform (toPixels);
        paintOver (g);
    }

    findPlainPixels();
    layersNeeded = false;
    everythingChanged = true;
}

//==============================================================================
void VHRNq_SpectrumCanvas::setFill (int index, const juce::Path* path, juce::Colour colour)
{
    setShape (index, path, colour, false, juce::PathStrokeType (1.0f));
}

void VHRNq_SpectrumCanvas::setOutline (int index, const juce::Path* path, juce::Colour colour, const juce::PathStrokeType& stroke)
{
    setShape (index, path, colour, true, stroke);
}

void VHRNq_SpectrumCanvas::setShape (int index, const juce::Path* path, juce::Colour colour, bool outline,
                                     const juce::PathStrokeType& stroke)
{
    if (! juce::isPositiveAndBelow (index, maxShapes))
        return;

    auto& shape = shapes[(size_t) index];
    const auto present = path != nullptr && ! path->isEmpty();
    const auto pixel = colour.getPixelARGB();

    if (present == shape.present && outline == shape.outline && stroke == shape.stroke
        && pixel.getNativeARGB() == shape.colour.getNativeARGB() && (! present || *path == shape.source))
        return;

    shape.present = present;
    shape.outline = outline;
    shape.stroke = stroke;
    shape.colour = pixel;
    shape.changed = true;

    if (present)
        shape.source = *path;
    else
        shape.source.clear();
}

void VHRNq_SpectrumCanvas::rasterise (Shape& shape)
{
    std::swap (shape.coverage, shape.before);
    auto& coverage = shape.coverage;

    if (! shape.present)
    {
        coverage.clear();
        return;
    }

    if (shape.outline)
    {
        // A mitred outline reaches at most three widths beyond its path: one
        // whose path lies further below the picture cannot show.
        if (shape.source.getBounds().getY() - 3.0f * shape.stroke.getStrokeThickness() - 1.0f >= (float) height)
        {
            coverage.clear();
            return;
        }

        // As the renderer strokes: in the owner's coordinates, as finely as the pixels need.
        shape.stroke.createStrokedPath (shape.strokeShape, shape.source, {}, (float) pixelHeight / (float) height);
        coverage.setPath (shape.strokeShape, toPixels);
        return;
    }

    if (shape.source.getBounds().getY() >= (float) height)
        coverage.clear();
    else
        coverage.setPath (shape.source, toPixels);
}

//==============================================================================
const juce::RectangleList<int>& VHRNq_SpectrumCanvas::update()
{
    changedAreas.clear();

    if (! picture.isValid() || layersNeeded)
        return changedAreas;

    std::array<bool, maxShapes> rasterised {};
    auto anyRasterised = false;

    for (size_t i = 0; i < shapes.size(); ++i)
    {
        if (shapes[i].changed)
        {
            rasterise (shapes[i]);
            shapes[i].changed = false;
            rasterised[i] = anyRasterised = true;
        }
    }

    if (everythingChanged)
    {
        composeAll();
        everythingChanged = false;
        changedAreas.add ({ 0, 0, width, height });
    }
    else if (anyRasterised)
    {
        composeChanged (rasterised);
    }

    return changedAreas;
}

juce::uint32 VHRNq_SpectrumCanvas::levelsAt (int x, int y) const noexcept
{
    juce::uint32 levels = 0;

    for (size_t i = 0; i < shapes.size(); ++i)
        levels |= (juce::uint32) shapes[i].coverage.getLevel (x, y) << (8 * i);

    return levels;
}

juce::PixelARGB VHRNq_SpectrumCanvas::blendShapes (juce::uint32 levels, juce::PixelARGB pixel) const noexcept
{
    // As the renderer fills: each shape blended with its coverage, a full
    // level with the plain blend as the renderer fills covered runs. The sums
    // run in a word; the layer under is opaque, so its colour comes out as a
    // 24-bit pixel's would.
    //
    // Without a branch: a full level blends with 256, which is the plain
    // blend, and an empty one with 0, which leaves the pixel as it is.
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const auto level = (levels >> (8 * i)) & 0xff;
        pixel.blend (shapes[i].colour, level + ((level + 1) >> 8));
    }

    return pixel;
}

void VHRNq_SpectrumCanvas::compose (int x, int y, juce::PixelRGB* pictureLine, const juce::PixelARGB* underLine,
                                    const juce::PixelARGB* overLine, Recent& recent) const noexcept
{
    const auto levels = levelsAt (x, y);
    const auto word = plainPixels[(size_t) (y * plainWordsPerRow + (x >> 6))];

    if ((word >> (x & 63)) & 1)
    {
        // On the plate alone the colour follows from the levels.
        if (levels != recent.levels)
        {
            recent.levels = levels;
            recent.colour = blendShapes (levels, plate);
        }

        pictureLine[x].set (recent.colour);
        return;
    }

    auto pixel = blendShapes (levels, underLine[x]);
    const auto& overPixel = overLine[x];

    if (overPixel.getAlpha() > 0)
        pixel.blend (overPixel);

    pictureLine[x].set (pixel);
}

void VHRNq_SpectrumCanvas::findPlainPixels()
{
    const juce::Image::BitmapData underData (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData overData (over, juce::Image::BitmapData::readOnly);
    const auto underLine = [&] (int y) { return reinterpret_cast<const juce::PixelARGB*> (underData.getLinePointer (y)); };

    // The plate is the colour most of the layer under has: the one that wins
    // a majority vote (any colour will do where none has a majority).
    juce::uint32 candidate = 0;
    int votes = 0;

    for (int y = 0; y < pixelHeight; ++y)
    {
        const auto* line = underLine (y);

        for (int x = 0; x < pixelWidth; ++x)
        {
            const auto colour = line[x].getNativeARGB();

            if (votes == 0)
            {
                candidate = colour;
                plate = line[x];
            }

            votes += colour == candidate ? 1 : -1;
        }
    }

    plainWordsPerRow = (pixelWidth + 63) / 64;
    plainPixels.assign ((size_t) (plainWordsPerRow * pixelHeight), 0);

    for (int y = 0; y < pixelHeight; ++y)
    {
        const auto* u = underLine (y);
        const auto* o = reinterpret_cast<const juce::PixelARGB*> (overData.getLinePointer (y));
        auto* words = plainPixels.data() + (size_t) (y * plainWordsPerRow);

        for (int x = 0; x < pixelWidth; ++x)
            if (u[x].getNativeARGB() == candidate && o[x].getAlpha() == 0)
                words[x >> 6] |= (juce::uint64) 1 << (x & 63);
    }
}

namespace
{
    /** The three images' lines, read and written in place. */
    struct Lines
    {
        Lines (const juce::Image& under, const juce::Image& over, juce::Image& picture)
            : underData (under, juce::Image::BitmapData::readOnly),
              overData (over, juce::Image::BitmapData::readOnly),
              pictureData (picture, juce::Image::BitmapData::readWrite)
        {
        }

        const juce::PixelARGB* underLine (int y) const  { return reinterpret_cast<const juce::PixelARGB*> (underData.getLinePointer (y)); }
        const juce::PixelARGB* overLine (int y) const   { return reinterpret_cast<const juce::PixelARGB*> (overData.getLinePointer (y)); }
        juce::PixelRGB* pictureLine (int y) const       { return reinterpret_cast<juce::PixelRGB*> (pictureData.getLinePointer (y)); }

        const juce::Image::BitmapData underData, overData, pictureData;
    };
}

void VHRNq_SpectrumCanvas::composeAll()
{
    const Lines lines (under, over, picture);

    for (int y = 0; y < pixelHeight; ++y)
    {
        const auto* u = lines.underLine (y);
        const auto* o = lines.overLine (y);
        auto* p = lines.pictureLine (y);
        Recent recent;

        for (int x = 0; x < pixelWidth; ++x)
            compose (x, y, p, u, o, recent);
    }
}

void VHRNq_SpectrumCanvas::composeChanged (const std::array<bool, maxShapes>& rasterised)
{
    const Lines lines (under, over, picture);

    for (int left = 0; left < pixelWidth; left += tileWidth)
    {
        const auto right = juce::jmin (pixelWidth, left + tileWidth);

        // Each column's rows that a shape can have changed in: where its edge
        // was or is, and everything below when what lies below it changed.
        std::array<int, tileWidth> firstRows, endRows;
        auto top = pixelHeight, bottom = 0;

        for (int x = left; x < right; ++x)
        {
            auto first = pixelHeight, end = 0;

            for (size_t i = 0; i < shapes.size(); ++i)
            {
                if (! rasterised[i])
                    continue;

                const auto& was = shapes[i].before.getColumn (x);
                const auto& now = shapes[i].coverage.getColumn (x);

                for (const auto* column : { &was, &now })
                {
                    if (! column->isEmpty())
                    {
                        first = juce::jmin (first, column->start);
                        end = juce::jmax (end, column->end);
                    }
                }

                if (was.tail != now.tail)
                    end = pixelHeight;
            }

            firstRows[(size_t) (x - left)] = first;
            endRows[(size_t) (x - left)] = end;

            if (first < end)
            {
                top = juce::jmin (top, first);
                bottom = juce::jmax (bottom, end);
            }
        }

        // Composed again down each column: the rows between an edge's old and
        // new place repeat one colour, and the tile's lines stay at hand from
        // one column to the next.
        for (int x = left; x < right; ++x)
        {
            Recent recent;

            for (auto y = firstRows[(size_t) (x - left)]; y < endRows[(size_t) (x - left)]; ++y)
                compose (x, y, lines.pictureLine (y), lines.underLine (y), lines.overLine (y), recent);
        }

        if (top < bottom)
            addChangedArea (left, right, top, bottom);
    }

    flushChangedRun();
}

void VHRNq_SpectrumCanvas::addChangedArea (int left, int right, int top, int bottom)
{
    // The pixels' area, grown outwards to whole units of the owner.
    const auto sx = (float) pixelWidth / (float) width, sy = (float) pixelHeight / (float) height;
    const auto x0 = (int) std::floor ((float) left / sx), x1 = (int) std::ceil ((float) right / sx);
    const auto y0 = (int) std::floor ((float) top / sy), y1 = (int) std::ceil ((float) bottom / sy);

    const juce::Rectangle<int> area (x0, y0, x1 - x0, y1 - y0);

    // Tiles side by side make one area: a window repaints a few plain
    // rectangles far faster than many small ones.
    if (! changedRun.isEmpty() && changedRun.getRight() >= area.getX())
    {
        changedRun = changedRun.getUnion (area);
        return;
    }

    flushChangedRun();
    changedRun = area;
}

void VHRNq_SpectrumCanvas::flushChangedRun()
{
    if (! changedRun.isEmpty())
        changedAreas.addWithoutMerging (changedRun);

    changedRun = {};
}
