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

    /** dest[i] = factor * log10 (dest[i]) + offset: power or amplitude to a
        linear function of decibels. 0 gives -inf times factor. */
    static void log10Affine (float* dest, float factor, float offset, int num) noexcept
    {
        for (int i = 0; i < num; ++i)
            dest[i] = factor * std::log10 (dest[i]) + offset;
    }

    /** dest[i] += factor * src[i]. */
    static void addScaled (float* dest, const float* src, float factor, int num) noexcept
    {
        FloatVectorOperations::addWithMultiply (dest, src, factor, num);
    }
};

} // namespace juce
