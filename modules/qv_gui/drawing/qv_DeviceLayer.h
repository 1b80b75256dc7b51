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

    private:
        Image picture;
        uint64 pictureKey = 0;
        float pictureDensity = 0.0f;
        Point<float> pictureOffset;
    };
} // namespace juce
