namespace juce
{

namespace
{
    PathStrokeType spreadStroke (int spread) noexcept
    {
        return PathStrokeType ((float) (2 * spread), PathStrokeType::mitered, PathStrokeType::butt);
    }

    /** Areas of two pixels or less in either direction draw nothing. */
    bool isTooSmall (Rectangle<int> area) noexcept
    {
        return area.getWidth() < 3 || area.getHeight() < 3;
    }

    /** A single-channel mask of area: drawShape fills it in white, given the
        transform that puts the shadow's path (moved by its offset) into the mask;
        then it is blurred. */
    template <typename DrawShape>
    Image makeMask (Rectangle<int> area, Point<int> offset, int blur, DrawShape&& drawShape)
    {
        Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);

        {
            Graphics m (mask);
            m.setColour (Colours::white);
            drawShape (m, AffineTransform::translation ((float) (offset.x - area.getX()), (float) (offset.y - area.getY())));
        }

        if (blur > 0)
            applyStackBlur (mask, (unsigned int) blur);

        return mask;
    }

    /** Fills area with colour through mask, as the renderer fills a mask with a
        colour, without the renderer making an edge table of every pixel of it.

        The renderer walks each row of the mask in runs of equal levels: the
        first pixel of a run gets the colour scaled by level / 256, the rest of
        the run by (level + 1) / 256, and a full level the colour itself. The
        mask becomes a picture of those colours, which blends onto g as the
        fill would.
    */
    void drawAsMask (Graphics& g, const Image& mask, Rectangle<int> area, Colour colour)
    {
        Image tinted (Image::ARGB, mask.getWidth(), mask.getHeight(), false);

        {
            const Image::BitmapData levels (mask, Image::BitmapData::readOnly);
            const Image::BitmapData pixels (tinted, Image::BitmapData::writeOnly);
            const auto full = colour.getPixelARGB();

            const auto scaled = [&full] (uint32 factor)
            {
                const auto part = [factor] (uint8 component) { return (uint8) ((factor * component) >> 8); };
                return PixelARGB (part (full.getAlpha()), part (full.getRed()), part (full.getGreen()), part (full.getBlue()));
            };

            for (int y = 0; y < levels.height; ++y)
            {
                const auto* level = levels.getLinePointer (y);
                auto* pixel = reinterpret_cast<PixelARGB*> (pixels.getLinePointer (y));
                int previous = 0;

                for (int x = 0; x < levels.width; ++x, level += levels.pixelStride, ++pixel)
                {
                    const int l = *level;
                    *pixel = l == 255 ? full : scaled ((uint32) (l == previous ? l + 1 : l));
                    previous = l;
                }
            }
        }

        Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.drawImageAt (tinted, area.getX(), area.getY());
    }
}

void FigmaShadow::drawOuterShadowForPath (Graphics& g, const Path& path) const
{
    const auto margin = blur + spread + 1;
    const auto area = path.getBounds().getSmallestIntegerContainer().translated (x, y).expanded (margin)
                          .getIntersection (g.getClipBounds().expanded (margin));

    if (isTooSmall (area))
        return;

    const auto mask = makeMask (area, { x, y }, blur, [&] (Graphics& m, const AffineTransform& shift)
    {
        m.fillPath (path, shift);

        if (spread > 0)
            m.strokePath (path, spreadStroke (spread), shift);
    });

    drawAsMask (g, mask, area, colour);
}

void FigmaShadow::drawInnerShadowForPath (Graphics& g, const Path& path) const
{
    const auto margin = blur + spread + 1;
    const auto near = path.getBounds().getSmallestIntegerContainer().expanded (margin);
    const auto far = near.translated (x, y);
    const auto area = (near.isEmpty() ? far : near.getUnion (far))
                          .getIntersection (g.getClipBounds().expanded (margin));

    if (isTooSmall (area))
        return;

    const auto mask = makeMask (area, { x, y }, blur, [&] (Graphics& m, const AffineTransform& shift)
    {
        // Everything but the inside of the offset path.
        Path surround;
        surround.addPath (path, shift);
        surround.addRectangle (0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight());
        surround.setUsingNonZeroWinding (false);
        m.fillPath (surround);

        // A spread of one pixel would not show inside; from two on it widens the band.
        if (spread >= 2)
            m.strokePath (path, spreadStroke (spread), shift);
    });

    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    drawAsMask (g, mask, area, colour);
}

} // namespace juce
