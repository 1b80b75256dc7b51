namespace juce
{
    /**
        Draws a picture at a fixed scale of the component's coordinates through a
        copy resampled for the pixel density of the screen it lands on. Drawing it
        again at that density copies pixels instead of filtering every one of them;
        the copy is made again only when the picture or the density changes.

        The copy is placed on whole device pixels, so the picture may move by up
        to half a pixel from where a filtered draw would put it.

        A picture that covers its whole area (every pixel opaque) may say so: its
        copy is then kept without an alpha channel, which the renderer copies
        instead of blending.
    */
    class QvDeviceScaledImage
    {
    public:
        /** sourceIsOpaque: every picture drawn through this object has only opaque pixels. */
        explicit QvDeviceScaledImage (bool sourceIsOpaque = false) noexcept : opaque (sourceIsOpaque) {}

        /** Draws source, scaled by sourceScale, with its top left at topLeft of g's coordinates. */
        void draw (Graphics& g, const Image& source, float sourceScale, Point<float> topLeft);

        /** Drops the copy. */
        void reset();

    private:
        Image source, copy;
        float copyScale = 0.0f;
        bool opaque = false;
    };
} // namespace juce
