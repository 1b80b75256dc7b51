#include "gui/analyser/VHRNq_SpectrumCanvas.h"

namespace
{
    // The changed areas are reported in tiles of this many columns.
    constexpr int tileWidth = 16;
}

//==============================================================================
void VHRNq_SpectrumCanvas::setGeometry (int newWidth, int newHeight, float newDensity, juce::Point<float> deviceOrigin)
{
    newWidth = juce::jmax (1, newWidth);
    newHeight = juce::jmax (1, newHeight);

    if (! (newDensity > 0.0f && std::isfinite (newDensity)))
        newDensity = 1.0f;

    if (! (std::isfinite (deviceOrigin.x) && std::isfinite (deviceOrigin.y)))
        deviceOrigin = {};

    const auto newPlacement = juce::QvDeviceLayer::placementOf (newWidth, newHeight, newDensity, deviceOrigin);

    if (newWidth == width && newHeight == height && newPlacement == placement && picture.isValid())
        return;

    width = newWidth;
    height = newHeight;
    placement = newPlacement;
    pixelWidth = juce::jmax (1, placement.width);
    pixelHeight = juce::jmax (1, placement.height);
    toPixels = placement.toPixels();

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

    // Pixels are composed again only where a shape's coverage changed: a new
    // colour changes every pixel the shape covers, which is most of the picture.
    if (pixel.getNativeARGB() != shape.colour.getNativeARGB())
        everythingChanged = true;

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
        shape.stroke.createStrokedPath (shape.strokeShape, shape.source, {}, placement.density);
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

juce::Range<int> VHRNq_SpectrumCanvas::composeColumn (int x, int first, int end, const std::array<bool, maxShapes>* rasterised,
                                                      const juce::Image::BitmapData& underData,
                                                      const juce::Image::BitmapData& overData,
                                                      const juce::Image::BitmapData& pictureData) const noexcept
{
    if (first >= end)
        return {};

    // The column's levels and colours are held in locals: the compiler would
    // otherwise read them again after every pixel written.
    struct ShapeColumn
    {
        const juce::uint8* levels;
        int start, last;
        juce::PixelARGB colour;
    };

    std::array<ShapeColumn, maxShapes> columns;

    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const auto& column = shapes[i].coverage.getColumn (x);
        columns[i] = { shapes[i].coverage.getLevels() + column.base, column.start, column.end - column.start + 1,
                       shapes[i].colour };
    }

    // After a rasterisation, the levels each pixel was composed with: a pixel
    // whose levels are the same again keeps its colour. A shape rasterised
    // earlier has had its levels since.
    auto earlier = columns;

    if (rasterised != nullptr)
    {
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            if ((*rasterised)[i])
            {
                const auto& column = shapes[i].before.getColumn (x);
                earlier[i] = { shapes[i].before.getLevels() + column.base, column.start, column.end - column.start + 1,
                               shapes[i].colour };
            }
        }
    }

    const auto levelsOf = [] (const std::array<ShapeColumn, maxShapes>& shapeColumns, int y) noexcept
    {
        juce::uint32 levels = 0;

        for (size_t i = 0; i < shapeColumns.size(); ++i)
            levels |= (juce::uint32) shapeColumns[i].levels[juce::jlimit (0, shapeColumns[i].last, y - shapeColumns[i].start + 1)]
                      << (8 * i);

        return levels;
    };

    const auto everyRow = rasterised == nullptr;
    auto changedFirst = end, changedEnd = first;

    // As the renderer fills: each shape blended with its coverage, a full
    // level with the plain blend as the renderer fills covered runs. The sums
    // run in a word; the layer under is opaque, so its colour comes out as a
    // 24-bit pixel's would.
    //
    // Without a branch: a full level blends with 256, which is the plain
    // blend, and an empty one with 0, which leaves the pixel as it is.
    const auto blendShapes = [&columns] (juce::uint32 levels, juce::PixelARGB pixel) noexcept
    {
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const auto level = (levels >> (8 * i)) & 0xff;
            pixel.blend (columns[i].colour, level + ((level + 1) >> 8));
        }

        return pixel;
    };

    const auto* plainBits = plainPixels.data() + (size_t) x * (size_t) plainWordsPerColumn;
    const auto* onPlate = plateWithFirstShape.data();
    auto* picturePixel = pictureData.getPixelPointer (x, first);
    const auto* underPixel = underData.getPixelPointer (x, first);
    const auto* overPixel = overData.getPixelPointer (x, first);

    for (auto y = first; y < end; ++y, picturePixel += pictureData.lineStride, underPixel += underData.lineStride,
                                      overPixel += overData.lineStride)
    {
        const auto levels = levelsOf (columns, y);

        if (! everyRow && levels == levelsOf (earlier, y))
            continue;

        changedFirst = juce::jmin (changedFirst, y);
        changedEnd = y + 1;
        auto& out = *reinterpret_cast<juce::PixelRGB*> (picturePixel);

        if ((plainBits[y >> 6] >> (y & 63)) & 1)
        {
            // On the plate alone: the first shape's blend is looked up, and a
            // shape that does not cover the pixel leaves it as it is.
            auto pixel = onPlate[levels & 0xff];

            for (size_t i = 1; i < columns.size(); ++i)
            {
                const auto level = (levels >> (8 * i)) & 0xff;

                if (level != 0)
                    pixel.blend (columns[i].colour, level + ((level + 1) >> 8));
            }

            out.set (pixel);
            continue;
        }

        auto pixel = blendShapes (levels, *reinterpret_cast<const juce::PixelARGB*> (underPixel));
        const auto& overColour = *reinterpret_cast<const juce::PixelARGB*> (overPixel);

        if (overColour.getAlpha() > 0)
            pixel.blend (overColour);

        out.set (pixel);
    }

    return { changedFirst, juce::jmax (changedFirst, changedEnd) };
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

    plainWordsPerColumn = (pixelHeight + 63) / 64;
    plainPixels.assign ((size_t) pixelWidth * (size_t) plainWordsPerColumn, 0);

    for (int y = 0; y < pixelHeight; ++y)
    {
        const auto* u = underLine (y);
        const auto* o = reinterpret_cast<const juce::PixelARGB*> (overData.getLinePointer (y));

        for (int x = 0; x < pixelWidth; ++x)
            if (u[x].getNativeARGB() == candidate && o[x].getAlpha() == 0)
                plainPixels[(size_t) x * (size_t) plainWordsPerColumn + (size_t) (y >> 6)] |= (juce::uint64) 1 << (y & 63);
    }
}

void VHRNq_SpectrumCanvas::blendFirstShapeOnPlate()
{
    for (juce::uint32 level = 0; level < 256; ++level)
    {
        auto pixel = plate;
        pixel.blend (shapes[0].colour, level + ((level + 1) >> 8));
        plateWithFirstShape[level] = pixel;
    }
}

void VHRNq_SpectrumCanvas::composeAll()
{
    blendFirstShapeOnPlate();
    const juce::Image::BitmapData underData (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData overData (over, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::readWrite);

    for (int x = 0; x < pixelWidth; ++x)
        composeColumn (x, 0, pixelHeight, nullptr, underData, overData, pictureData);
}

void VHRNq_SpectrumCanvas::composeChanged (const std::array<bool, maxShapes>& rasterised)
{
    blendFirstShapeOnPlate();
    const juce::Image::BitmapData underData (under, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData overData (over, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::readWrite);

    for (int left = 0; left < pixelWidth; left += tileWidth)
    {
        const auto right = juce::jmin (pixelWidth, left + tileWidth);
        auto top = pixelHeight, bottom = 0;

        for (int x = left; x < right; ++x)
        {
            // The rows that a shape can have changed in: where its edge was
            // or is, and everything below when what lies below it changed.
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

            const auto changed = composeColumn (x, first, end, &rasterised, underData, overData, pictureData);

            if (! changed.isEmpty())
            {
                top = juce::jmin (top, changed.getStart());
                bottom = juce::jmax (bottom, changed.getEnd());
            }
        }

        if (top < bottom)
            addChangedArea (left, right, top, bottom);
    }

    flushChangedRun();
}

void VHRNq_SpectrumCanvas::addChangedArea (int left, int right, int top, int bottom)
{
    // The pixels' area, grown outwards to whole units of the owner.
    const auto d = placement.density;
    const auto off = placement.offset;
    const auto x0 = juce::jmax (0, (int) std::floor (((float) left - off.x) / d));
    const auto x1 = juce::jmin (width, (int) std::ceil (((float) right - off.x) / d));
    const auto y0 = juce::jmax (0, (int) std::floor (((float) top - off.y) / d));
    const auto y1 = juce::jmin (height, (int) std::ceil (((float) bottom - off.y) / d));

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
