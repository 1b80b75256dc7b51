namespace juce
{

namespace
{
    PathStrokeType spreadStroke (int spread) noexcept
    {
        return PathStrokeType ((float) (2 * spread), PathStrokeType::mitered, PathStrokeType::butt);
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
    const auto bounds = path.getBounds().getSmallestIntegerContainer();
    const auto area = bounds.translated (x, y).expanded (margin)
                            .getIntersection (g.getClipBounds().expanded (margin));

    if (area.getWidth() < 3 || area.getHeight() < 3)
        return;

    Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        Graphics m (mask);
        const auto shift = AffineTransform::translation ((float) (x - area.getX()), (float) (y - area.getY()));
        m.setColour (Colours::white);
        m.fillPath (path, shift);

        if (spread > 0)
            m.strokePath (path, spreadStroke (spread), shift);
    }

    if (blur > 0)
        applyStackBlur (mask, (unsigned int) blur);

    drawAsMask (g, mask, area, colour);
}

void FigmaShadow::drawInnerShadowForPath (Graphics& g, const Path& path) const
{
    const auto margin = blur + spread + 1;
    const auto near = path.getBounds().getSmallestIntegerContainer().expanded (margin);
    const auto far = near.translated (x, y);
    const auto area = (near.isEmpty() ? far : near.getUnion (far))
                          .getIntersection (g.getClipBounds().expanded (margin));

    if (area.getWidth() < 3 || area.getHeight() < 3)
        return;

    Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        Graphics m (mask);
        const auto shift = AffineTransform::translation ((float) (x - area.getX()), (float) (y - area.getY()));

        // Everything but the inside of the offset path.
        Path surround;
        surround.addPath (path, shift);
        surround.addRectangle (0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight());
        surround.setUsingNonZeroWinding (false);

        m.setColour (Colours::white);
        m.fillPath (surround);

        if (spread >= 2)
            m.strokePath (path, spreadStroke (spread), shift);
    }

    if (blur > 0)
        applyStackBlur (mask, (unsigned int) blur);

    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    drawAsMask (g, mask, area, colour);
}

} // namespace juce
