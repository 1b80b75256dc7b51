namespace juce
{
    /**
        A layer of a component's drawing kept as a picture at the pixel density
        of the screen it lands on, on the screen's own pixel grid: drawing it
        again copies pixels instead of drawing the layer's parts again.

        The picture is made from whatever the layer's drawing function draws, in
        the component's coordinates, through the same transform (scale and
        sub-pixel offset) as the screen, so it holds the pixels a direct drawing
        would produce; it is made again when the caller's key (what the layer
        shows), the density or the layer's place on the pixel grid changes.

        The place on the pixel grid is worked out from the component's position
        in its top-level component, which the screen draws from its origin.
    */
    class QvDeviceLayer
    {
    public:
        /** Draws what drawLayer draws within area of component's coordinates. key
            tells apart what the layer shows: a new key makes a new picture. */
        void draw (Graphics& g, const Component& component, Rectangle<int> area, uint64 key,
                   const std::function<void (Graphics&)>& drawLayer);

        /** Drops the picture. */
        void reset();

        /** Where a point of component's coordinates lands on a screen of the given
            density, in that screen's pixels. */
        static Point<float> devicePosition (const Component& component, Point<float> point, float density);

        /** How a picture of an area lies on the screen's pixel grid: picture pixel
            (0, 0) is the whole screen pixel that holds the area's top left. */
        struct Placement
        {
            float density = 0.0f;       ///< screen pixels per unit of the component
            Point<float> offset;        ///< of the area's top left within its screen pixel, 0 .. 1
            int width = 0, height = 0;  ///< the picture's size, whole screen pixels that cover the area

            /** From the area's coordinates (its top left at 0, 0) to the picture's pixels. */
            AffineTransform toPixels() const noexcept
            {
                return AffineTransform::scale (density).translated (offset);
            }

            bool operator== (const Placement& other) const noexcept
            {
                return density == other.density && offset == other.offset && width == other.width && height == other.height;
            }

            bool operator!= (const Placement& other) const noexcept     { return ! operator== (other); }
        };

        /** The placement of an area of width x height units whose top left lands at
            devicePoint of a screen of the given density (devicePosition). */
        static Placement placementOf (int width, int height, float density, Point<float> devicePoint);

        /** Draws a picture made through placement.toPixels() with the area's top left
            at topLeft of g's coordinates: one picture pixel to each screen pixel, so
            it is copied, never resampled. */
        static void drawPlaced (Graphics& g, const Image& picture, const Placement& placement, Point<int> topLeft);

    private:
        Image picture;
        uint64 pictureKey = 0;
        Placement placement;
    };
} // namespace juce
