namespace juce
{
    /**
        A drop or inner shadow of any path, described as design tools describe
        one: a colour, an offset, a blur radius and a spread. Set all five fields,
        then draw; nothing is kept between calls.
    */
    struct FigmaShadow
    {
        /** Draws the shadow of path into g, under whatever is drawn afterwards. */
        void drawOuterShadowForPath (Graphics& g, const Path& path) const;

        /** Draws a shadow inside path, as if the path were a hole cut into a
            surface lit from the side opposite the offset. */
        void drawInnerShadowForPath (Graphics& g, const Path& path) const;

        Colour colour;    ///< the shadow's colour; its alpha sets the strength
        int x = 0;        ///< horizontal offset of the shadow, in pixels
        int y = 0;        ///< vertical offset of the shadow, in pixels
        int blur = 0;     ///< blur radius in pixels; 0 or less draws a hard edge
        int spread = 0;   ///< grows the shadow by this many pixels on every side
    };
} // namespace juce
