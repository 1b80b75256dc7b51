namespace juce
{

/**
    The few vector operations the analyser runs per sample or per bin, in one
    place: the framework's FloatVectorOperations where they fit, plain loops the
    compiler vectorises where they do not.

    The minimum operations return the second operand where the first is NaN, so
    a bad value never escapes a clamp.
*/
struct QvVectorOps
{
    static void copy (float* dest, const float* src, int num) noexcept        { FloatVectorOperations::copy (dest, src, num); }
    static void clear (float* dest, int num) noexcept                          { FloatVectorOperations::clear (dest, num); }
    static void fill (float* dest, float value, int num) noexcept              { FloatVectorOperations::fill (dest, value, num); }
    static void scale (float* dest, float factor, int num) noexcept            { FloatVectorOperations::multiply (dest, factor, num); }

    /** dest[i] = a[i] * b[i]. */
    static void multiply (float* dest, const float* a, const float* b, int num) noexcept
    {
        FloatVectorOperations::multiply (dest, a, b, num);
    }

    /** dest[i] = min (dest[i], limit); a NaN becomes limit. */
    static void clampBelow (float* dest, float limit, int num) noexcept
    {
        for (int i = 0; i < num; ++i)
            dest[i] = dest[i] < limit ? dest[i] : limit;
    }

    /** dest[i] = min (dest[i], src[i]); a NaN in dest takes src. */
    static void minimum (float* dest, const float* src, int num) noexcept
    {
        for (int i = 0; i < num; ++i)
            dest[i] = dest[i] < src[i] ? dest[i] : src[i];
    }

    /** dest[i] = factor * log10 (dest[i]) + offset, for instance power to a
        linear function of decibels. Zero, negative and NaN values count as
        log10 = -inf.

        log2 comes from the float's exponent plus a short series in its
        mantissa (within 1e-7 of the library's value, about 0.000001 dB), a
        loop the compiler vectorises: the library's log10 costs more than the
        transform itself at large FFT sizes. */
    static void log10Affine (float* dest, float factor, float offset, int num) noexcept
    {
        constexpr float log10Of2 = 0.30102999566f;
        constexpr float sqrt2 = 1.41421356237f;
        const auto scale = factor * log10Of2;

        for (int i = 0; i < num; ++i)
        {
            const auto x = dest[i];
            int32 bits;
            std::memcpy (&bits, &x, sizeof (bits));

            // x = 2^e * m with m in [sqrt 0.5, sqrt 2), so t below stays small.
            auto e = (float) ((bits >> 23) - 127);
            const int32 mantissaBits = (bits & 0x007fffff) | 0x3f800000;
            float m;
            std::memcpy (&m, &mantissaBits, sizeof (m));
            const auto halve = m > sqrt2;
            m = halve ? m * 0.5f : m;
            e = halve ? e + 1.0f : e;

            // log2 (m) = 2 / ln 2 * atanh (t), t = (m - 1) / (m + 1), |t| < 0.172.
            const auto t = (m - 1.0f) / (m + 1.0f);
            const auto t2 = t * t;
            const auto log2m = t * (2.8853900818f + t2 * (0.9617966939f + t2 * (0.5770780164f
                                  + t2 * (0.4121985831f + t2 * 0.3205988980f))));

            const auto log2x = x > 0.0f ? e + log2m : -std::numeric_limits<float>::infinity();
            dest[i] = scale * log2x + offset;
        }
    }

    /** dest[i] += factor * src[i]. */
    static void addScaled (float* dest, const float* src, float factor, int num) noexcept
    {
        FloatVectorOperations::addWithMultiply (dest, src, factor, num);
    }
};

} // namespace juce
