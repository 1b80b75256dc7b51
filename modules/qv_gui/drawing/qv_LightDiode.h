namespace juce
{
    /** Renders a lit lamp into image: a soft glow of the colour over the whole
        picture and a brighter core with a rim in the middle.

        The picture is 2 × radius pixels square (rounded half away from zero). An
        image that already has that width is left as it is, so callers can call
        this from every resize and pay only when the size changes; a size of 0
        leaves a null image.
    */
    void prepareLightDiodeImage (Image& image, const float& radius, const Colour& colour);

    /** The highlight of a lamp's core: opaque, the lamp's red, and its green and
        blue raised by 171 and 129 (each limited to 255). */
    Colour getLightDiodeHighlight (const Colour& colour) noexcept;
} // namespace juce
