#include "gui/chart/ChartCurveArea.h"

namespace ChartCurveArea
{
namespace
{
/** Rows far outside any chart (a silent gain) are kept near it, so the rectangle stays in range. */
float rowOf (float db, const juce::AffineTransform& t) noexcept
{
    return juce::jlimit (-1.0e5f, 1.0e5f, t.mat11 * db + t.mat12);
}
} // namespace

juce::Rectangle<int> ofMove (const float* oldDb, const float* newDb, int count,
                             const juce::AffineTransform& dbToPixel, float strokeThickness)
{
    int first = -1, last = -1;

    for (int i = 0; i < count; ++i)
    {
        if (oldDb[i] != newDb[i])
        {
            if (first < 0)
                first = i;

            last = i;
        }
    }

    if (first < 0)
        return {};

    // A point moves the segments on both sides of it (and the joint at each
    // neighbour), and the area between them and the 0 dB line; the last point
    // also the edge that closes the area down to the 0 dB line one column on.
    auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

    for (int i = juce::jmax (0, first - 1); i <= juce::jmin (count - 1, last + 1); ++i)
    {
        for (auto row : { rowOf (oldDb[i], dbToPixel), rowOf (newDb[i], dbToPixel) })
        {
            top = juce::jmin (top, row);
            bottom = juce::jmax (bottom, row);
        }
    }

    if (last == count - 1)
    {
        top = juce::jmin (top, rowOf (0.0f, dbToPixel));
        bottom = juce::jmax (bottom, rowOf (0.0f, dbToPixel));
    }

    // A mitred joint reaches at most three thicknesses beyond its point (the
    // framework's stroker bevels longer ones); a pixel more for antialiasing
    // and one for rounding.
    const auto reach = 3.0f * strokeThickness + 2.0f;
    const auto reachColumns = (int) std::ceil (reach);
    const auto left = first - 1 - reachColumns, right = last + 2 + reachColumns;
    const auto y0 = (int) std::floor (top - reach), y1 = (int) std::ceil (bottom + reach);
    return { left, y0, right - left, y1 - y0 };
}
} // namespace ChartCurveArea
