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

    void drawAsMask (Graphics& g, const Image& mask, Rectangle<int> area, Colour colour)
    {
        g.setColour (colour);
        g.drawImageAt (mask, area.getX(), area.getY(), true);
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
