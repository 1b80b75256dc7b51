/*
 * Renders a round light into an image: a glow that fades out at the rim, then an outlined core on
 * top. getLightDiodeHighlight() supplies the colour of the core's centre and outline. The image is
 * redrawn only when it is invalid or its width differs from the rounded diameter.
 */
namespace juce
{

Colour getLightDiodeHighlight (const Colour& colour) noexcept
{
    return Colour (colour.getRed(),
                   (uint8) jmin (255, colour.getGreen() + 171),
                   (uint8) jmin (255, colour.getBlue() + 129));
}

void prepareLightDiodeImage (Image& image, const float& radius, const Colour& colour)
{
    const auto n = jmax (0, (int) std::round (2.0f * radius));

    if (image.isValid() && image.getWidth() == n)
        return;

    if (n == 0)
    {
        image = {};
        return;
    }

    image = Image (Image::ARGB, n, n, true);
    Graphics g (image);
    const auto size = (float) n;
    const auto c = size * 0.5f;

    ColourGradient glow (colour, c, c, colour.withAlpha ((uint8) 0), 0.0f, c, true);
    glow.addColour (0.45, colour);
    g.setGradientFill (glow);
    g.fillEllipse (0.0f, 0.0f, size, size);

    // At size 30, u is 2, so the core is 15 wide, starts at 7.5 and gets an outline 1.5 thick.
    const auto u = size / 15.0f;
    const auto d = 7.5f * u;
    const auto e = c - d * 0.5f;
    const auto highlight = getLightDiodeHighlight (colour);

    g.setGradientFill (ColourGradient (highlight, c, c, colour, e, c, true));
    g.fillEllipse (e, e, d, d);

    g.setColour (highlight);
    g.drawEllipse (e, e, d, d, 0.75f * u);
}

} // namespace juce
