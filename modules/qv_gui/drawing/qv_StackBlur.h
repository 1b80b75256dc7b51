namespace juce
{
    /** The Stack Blur multipliers, indexed by radius: (sum × mul[r]) >> shr[r]
        divides a stack sum of radius r by its weight (r + 1)². */
    extern const std::array<uint16, 255> stackblur_mul;

    /** The Stack Blur shifts that go with stackblur_mul. */
    extern const std::array<uint8, 255> stackblur_shr;

    /** Blurs the first channel of every pixel of image in place with Stack Blur
        (a horizontal, then a vertical pass with a triangular stack of weights).

        Meant for single-channel images. The radius is limited to 254; radii
        below 3 all blur with 2. The cost per pixel does not depend on the radius.
    */
    void applyStackBlur (Image& image, unsigned int radius);
} // namespace juce
