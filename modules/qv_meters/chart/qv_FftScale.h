namespace juce
{

/**
    The rules the analyser's chart and ruler share for the ranges they are
    given, so that both draw the same scale from whatever settings arrive.
*/
struct QvFftScale
{
    /** The narrowest level range shown, in dB. */
    static constexpr float minimumLevelSpanDb = 1.0f;

    /** Makes a level range in dB drawable: when top is not at least
        minimumLevelSpanDb above bottom, bottom moves down to that distance.
        Returns false, changing nothing, when either value is not finite or
        no such range exists around top. */
    static bool makeLevelRangeDrawable (float& bottomDb, float& topDb) noexcept
    {
        if (! std::isfinite (bottomDb) || ! std::isfinite (topDb))
            return false;

        if (topDb - bottomDb >= minimumLevelSpanDb)
            return true;

        const auto bottom = topDb - minimumLevelSpanDb;

        // So far from 0 dB that a float cannot tell the two ends apart.
        if (! (topDb - bottom > 0.0f))
            return false;

        bottomDb = bottom;
        return true;
    }

    /** True for a frequency range in Hz a logarithmic axis can show:
        finite, with 0 < minHz < maxHz. */
    static bool isDrawableFrequencyRange (float minHz, float maxHz) noexcept
    {
        return std::isfinite (minHz) && std::isfinite (maxHz) && minHz > 0.0f && maxHz > minHz
            && std::isfinite (std::log (maxHz / minHz));
    }
};

} // namespace juce
