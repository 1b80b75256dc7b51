/*
 * Paints an angular colour sweep by filling an off-screen image, pixel by pixel, from a colour
 * table. The table's length follows from the gradient's stops and the distance between its points.
 * The finished sweep is either cut to a ring through a mask image or drawn through an elliptical
 * clip, in both cases from a whole-number origin.
 */
namespace juce
{

namespace
{
    /** v wrapped into 0 .. n - 1 whatever its size or sign. */
    int wrapIndex (int v, int n) noexcept
    {
        // The remainder keeps the sign of v: -3 with n = 10 gives -3, which becomes 7.
        const auto r = v % n;
        return r < 0 ? r + n : r;
    }

    int roundHalfAwayFromZero (float v) noexcept
    {
        return (int) std::round (v);
    }
}

void fillConicalGradient (Graphics& g, const ColourGradient& gradient, const float& size, const float& area,
                          const float& offsetX, const float& offsetY, const float& ring)
{
    const auto n = roundToInt (size);

    if (n <= 0)
        return;

    const auto distance = (int) gradient.point1.getDistanceFrom (gradient.point2);
    auto entries = jmax (1, 256 * (gradient.getNumColours() - 1));
    // Three stops ask for 512 entries, which points 100 pixels apart reduce to 300.
    entries = distance < 1 ? 1 : jmin (entries, 3 * distance);

    // The table holds premultiplied pixels, ready to be written as they are.
    HeapBlock<PixelARGB> table ((size_t) entries);
    gradient.createLookupTable (table, entries);

    Image sweep (Image::ARGB, n, n, true);

    {
        const Image::BitmapData pixels (sweep, Image::BitmapData::writeOnly);
        const auto shiftX = (int) offsetX;
        const auto shiftY = (int) offsetY;
        const auto centre = size * 0.5f;
        const auto toIndex = (float) (entries - 1) / MathConstants<float>::twoPi;

        for (int y = 0; y < n; ++y)
        {
            const auto targetY = wrapIndex (y + shiftY, n);

            for (int x = 0; x < n; ++x)
            {
                const auto angle = std::atan2 ((float) y - centre, (float) x - centre);
                // Adding pi moves the angle into 0 .. two pi: straight up gives pi / 2, which with
                // 300 entries is 74.75, so entry 75.
                const auto index = jlimit (0, entries - 1, roundToInt ((angle + MathConstants<float>::pi) * toIndex));
                *reinterpret_cast<PixelARGB*> (pixels.getPixelPointer (wrapIndex (x + shiftX, n), targetY)) = table[index];
            }
        }
    }

    const auto origin = (float) roundHalfAwayFromZero ((area - size) * 0.5f);

    if (ring > 0.0f && ring < size * 0.5f)
    {
        Image mask (Image::ARGB, n, n, true);

        {
            Graphics m (mask);
            m.setColour (Colours::red);
            // A stroke is centred on its outline, so insetting by half the ring keeps its outer
            // edge on the image border.
            m.drawEllipse (ring * 0.5f, ring * 0.5f, (float) n - ring, (float) n - ring, ring);
        }

        Image masked (Image::ARGB, n, n, true);

        {
            Graphics m (masked);
            // Only the mask's alpha limits the drawing, so its red could be any opaque colour.
            m.reduceClipRegion (mask, {});
            m.drawImageAt (sweep, 0, 0);
        }

        g.drawImageTransformed (masked, AffineTransform::translation (origin, origin));
        return;
    }

    Path disc;
    disc.addEllipse (origin, origin, (float) n, (float) n);
    g.reduceClipRegion (disc);
    g.drawImageTransformed (sweep, AffineTransform::translation (origin, origin));
}

} // namespace juce
