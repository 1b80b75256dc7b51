namespace juce
{
    /** Fills a disc, or a ring, centred in a square area with an angular sweep of
        a gradient's colours: the colour at each pixel depends only on its angle
        around the centre (0.25 above, 0.5 to the right, 0.75 below; 0 and 1
        meet on the left).

        Only the gradient's colour stops and the distance between its two points
        matter; the distance limits the number of distinct colours of the sweep
        (points less than a pixel apart give a single colour).

        @param g        where to draw
        @param gradient the colours of the sweep
        @param size     diameter of the disc in pixels
        @param area     side of the square area in which the disc is centred
        @param offsetX  shifts the written pixels to the right, wrapping around
        @param offsetY  shifts the written pixels down, wrapping around
        @param ring     width of the ring in pixels; 0, or half the size or more,
                        fills the whole disc and leaves g's clip reduced to it
    */
    void fillConicalGradient (Graphics& g, const ColourGradient& gradient, const float& size, const float& area,
                              const float& offsetX, const float& offsetY, const float& ring);
} // namespace juce
