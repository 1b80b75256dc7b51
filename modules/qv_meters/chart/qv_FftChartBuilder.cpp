namespace juce
{

namespace
{
    /** The loudest (smallest) of num rows; num >= 1. */
    float loudestRow (const float* rows, int num) noexcept
    {
        if (num >= 8)
            return FloatVectorOperations::findMinimum (rows, num);

        auto loudest = rows[0];

        for (int i = 1; i < num; ++i)
            loudest = rows[i] < loudest ? rows[i] : loudest;

        return loudest;
    }

    /** The square root of the distance between two points (centripetal
        parameterisation), never 0 so that coinciding points divide safely. */
    float knotInterval (float x0, float y0, float x1, float y1) noexcept
    {
        const auto dx = x1 - x0;
        const auto dy = y1 - y0;
        return std::sqrt (std::sqrt (jmax (dx * dx + dy * dy, 1.0e-7f)));
    }

    /** The centripetal Catmull-Rom segment between p1 and p2, with p0 and p3
        their outer neighbours. Only y is interpolated; x runs linearly. */
    struct CatmullRomSegment
    {
        CatmullRomSegment (qv_Point<int, float> p0, qv_Point<int, float> p1,
                           qv_Point<int, float> p2, qv_Point<int, float> p3) noexcept
            : x1 ((float) p1.x), width ((float) (p2.x - p1.x)), y1 (p1.y), y2 (p2.y)
        {
            const auto t01 = knotInterval ((float) p0.x, p0.y, (float) p1.x, p1.y);
            const auto t12 = knotInterval ((float) p1.x, p1.y, (float) p2.x, p2.y);
            const auto t23 = knotInterval ((float) p2.x, p2.y, (float) p3.x, p3.y);

            const auto m1 = ((p1.y - p0.y) / t01 * t12 + (p2.y - p1.y) / t12 * t01) / (t01 + t12);
            const auto m2 = ((p2.y - p1.y) / t12 * t23 + (p3.y - p2.y) / t23 * t12) / (t12 + t23);
            tangent1 = t12 * m1;
            tangent2 = t12 * m2;
        }

        float valueAt (float x) const noexcept
        {
            const auto u = (x - x1) / width;
            const auto u2 = u * u;
            const auto u3 = u2 * u;
            const auto value = (2.0f * u3 - 3.0f * u2 + 1.0f) * y1
                             + (u3 - 2.0f * u2 + u) * tangent1
                             + (-2.0f * u3 + 3.0f * u2) * y2
                             + (u3 - u2) * tangent2;

            return std::isnan (value) ? y1 : value;
        }

        float x1, width, y1, y2;
        float tangent1 = 0.0f, tangent2 = 0.0f;
    };

    // The closed path reaches this many floor rows down, so a tilted curve's
    // bottom corners never show.
    constexpr float closingDepth = 2.1f;
}

//==============================================================================
QvFftChartBuilder::QvFftChartBuilder (QvFftProcessor& engineToDrawFor, TimeSource clock)
    : QvFftFrameConsumer (engineToDrawFor),
      timeSource (clock ? std::move (clock) : TimeSource ([] { return Time::getMillisecondCounterHiRes(); }))
{
    updateFallingDownFunction();
    setChartType (chartType.load());
    updateBounds();
}

QvFftChartBuilder::~QvFftChartBuilder() = default;

//==============================================================================
void QvFftChartBuilder::prepareToDraw (int sampleRate, int fftSize, int numberOfCurves)
{
    const auto curves = (size_t) jmax (0, numberOfCurves);

    paths.resize (curves);
    binPoints.resize (curves);
    columnPoints.resize (curves);
    curveActive.resize (curves, false);
    numCurves = (int) curves;

    binWidthHz = fftSize > 0 ? (float) sampleRate / (float) fftSize : 0.0f;
    numBins = (uint64) (jmax (0, fftSize) / 2 + 2);

    updateBounds();

    if (onPrepareToDraw != nullptr)
        onPrepareToDraw();
}

void QvFftChartBuilder::updateBounds()
{
    const auto height = chartHeight.load();

    if (! (chartWidth > 0.0f && height > 0.0f))
        return;

    xScale = chartWidth / std::log (maxFrequency / minFrequency);
    fallRate = fallRateForSpeed (fallSpeed);

    // Columns run from one left of the area to two beyond its last pixel, so
    // the curve and its closing lines cover the edges.
    columnWidth = 1;
    const auto halfColumn = jmax (1, roundToInt ((float) columnWidth / 2.0f));
    const auto columns = roundToInt (chartWidth / (float) columnWidth) + 3;
    const auto firstX = (int) std::trunc (chartX - (float) halfColumn);

    numColumns = (uint64) columns;
    columnXs.resize ((size_t) columns);
    columnXsFloat.resize ((size_t) columns);

    for (int i = 0; i < columns; ++i)
    {
        columnXs[(size_t) i] = firstX + i * columnWidth;
        columnXsFloat[(size_t) i] = (float) columnXs[(size_t) i];
    }

    updateFloorAndTilt();
    const auto floor = floorY.load();

    for (int c = 0; c < numCurves; ++c)
    {
        auto& shown = columnPoints[(size_t) c];
        shown.resize ((size_t) columns);

        for (int i = 0; i < columns; ++i)
            shown[(size_t) i] = { columnXsFloat[(size_t) i], floor };

        // A steady draw then appends without allocating.
        paths[(size_t) c].preallocateSpace (4 * columns + 8);
    }

    remapNeeded = true;
    engine.attachFftPathBuilder (this);
}

void QvFftChartBuilder::updateFloorAndTilt()
{
    const auto top = chartY.load() + chartHeight.load();
    const auto pxPerDb = chartHeight.load() / levelSpanDb();

    // 1 dB plus 20 dB per dB/octave of tilt below the range, and 20 pixels
    // lower still, so that a tilted curve's lowest values stay out of sight.
    floorY = top + (1.0f + 20.0f * std::abs (tiltDbPerOctave)) * pxPerDb + 20.0f;

    // A shear about the column of 1 kHz: each octave to the right rises by
    // the tilt.
    const auto k = tiltDbPerOctave * pxPerDb / (-std::log (2.0f) * xScale);
    const auto pivotX = (float) roundToInt (xScale * std::log (1000.0f / minFrequency));

    tiltTransform = AffineTransform::translation (-pivotX, 0.0f)
                        .followedBy (AffineTransform::shear (0.0f, k))
                        .followedBy (AffineTransform::translation (pivotX, 0.0f));
}

float QvFftChartBuilder::levelSpanDb() const noexcept
{
    // The setters keep the range at least this wide; a range written directly
    // must still not divide by zero.
    const auto span = topDb.load() - bottomDb.load();
    return span >= QvFftScale::minimumLevelSpanDb ? span : QvFftScale::minimumLevelSpanDb;
}

int QvFftChartBuilder::columnOfFrequency (float hz) const noexcept
{
    return roundToInt (std::log (hz / minFrequency) * xScale + chartX);
}

float QvFftChartBuilder::fallRateForSpeed (float speed) noexcept
{
    // A time constant in display frames of 1000/60 ms: 153 at speed 0, 13 at speed 1.
    const auto frames = (1.0f - 0.5f * std::log10 (99.0f * speed + 1.0f)) * 140.0f + 13.0f;
    return 1.0f / (frames * 16.666666f);
}

//==============================================================================
void QvFftChartBuilder::setFrequencyRange (float minHz, float maxHz)
{
    if (! QvFftScale::isDrawableFrequencyRange (minHz, maxHz))
        return;

    minFrequency = minHz;
    maxFrequency = maxHz;

    if (chartWidth > 0.0f && chartHeight.load() > 0.0f)
    {
        xScale = chartWidth / std::log (maxFrequency / minFrequency);
        updateFloorAndTilt();
        remapNeeded = true;
    }
}

void QvFftChartBuilder::setLevelRange (float bottom, float top)
{
    if (! QvFftScale::makeLevelRangeDrawable (bottom, top))
        return;

    const auto previous = getLevelMapping();
    bottomDb = bottom;
    topDb = top;

    if (chartWidth > 0.0f && chartHeight.load() > 0.0f)
    {
        updateFloorAndTilt();
        remapShownRows (previous);
    }
}

void QvFftChartBuilder::setTilt (float dbPerOctave)
{
    if (! std::isfinite (dbPerOctave))
        return;

    const auto previous = getLevelMapping();
    tiltDbPerOctave = dbPerOctave;

    if (chartWidth > 0.0f && chartHeight.load() > 0.0f)
    {
        updateFloorAndTilt();
        remapShownRows (previous);
    }
}

void QvFftChartBuilder::remapShownRows (const QvFftSpectrumRouting::LevelMapping& from)
{
    // The shown rows carry the ballistics (and, under freeze, the held peaks):
    // they move to the rows of the same levels, as the frames do.
    const auto to = getLevelMapping();

    if (from == to)
        return;

    for (auto& shown : columnPoints)
        for (auto& point : shown)
            QvFftSpectrumRouting::remapRows (&point.y, 1, from, to);
}

void QvFftChartBuilder::setFallSpeed (float speed)
{
    if (std::isnan (speed))
        return;

    // Beyond 1 the time constant turns negative and a fall would run away.
    fallSpeed = jlimit (0.0f, 1.0f, speed);
    fallRate = fallRateForSpeed (fallSpeed);
}

void QvFftChartBuilder::setFreeze (bool shouldFreeze)
{
    freeze = shouldFreeze;
    updateFallingDownFunction();
}

void QvFftChartBuilder::setChartType (QvFftChartType type)
{
    chartType = type;

    if (type == QvFftChartType::type0)
        drawFunction = [this] (const Frame& frame) { drawType0 (frame); };
}

void QvFftChartBuilder::updateFallingDownFunction()
{
    if (freeze)
    {
        // Peak hold: a curve only rises.
        fallFunction = [] (float incoming, float displayed)
        {
            return incoming < displayed ? incoming : displayed;
        };
        return;
    }

    // A rise closes half the gap per draw; a fall closes the share of the gap
    // that the time since the last draw gives, so it runs at the same speed at
    // any refresh rate. After a long pause between draws the share stops at the
    // whole gap: the shown value never overshoots the incoming one.
    fallFunction = [this] (float incoming, float displayed)
    {
        if (incoming < displayed)
            return displayed + (incoming - displayed) * 0.5f;

        const auto share = jmin (1.0f, (float) elapsedMs * fallRate);
        return displayed + (incoming - displayed) * share;
    };
}

void QvFftChartBuilder::setTimeSource (TimeSource clock)
{
    if (clock != nullptr)
        timeSource = std::move (clock);
}

void QvFftChartBuilder::resetCurves()
{
    const auto floor = floorY.load();

    for (auto& shown : columnPoints)
        for (auto& point : shown)
            point.y = floor;

    for (auto& points : binPoints)
        for (auto& point : points)
            point.y = floor;

    for (auto& path : paths)
        path.clear();

    lastDrawTimeMs = timeSource();
    elapsedMs = 0.0;
}

//==============================================================================
void QvFftChartBuilder::remapBinPointsXs()
{
    const auto bins = (size_t) numBins.load();
    const auto floor = floorY.load();

    // The counts are shared by every curve, so they are sized even when there
    // is no curve yet.
    binCounts.assign (bins, 0);
    pointLayout.assign (bins, { 0, floor });
    binPointCount = 0;
    extrapolationCount = 0;
    numGatheredBins = 0;

    const auto hasAxis = bins >= 3 && ! columnXs.empty() && binWidthHz > 0.0f && std::isfinite (xScale);

    if (hasAxis)
    {
        const auto a = columnXs[0];
        const auto xBin1 = columnOfFrequency (binWidthHz);
        const auto xHalfBin = columnOfFrequency (binWidthHz * 0.5f);
        int next = 0;

        // Points left of the first resolved bin carry the curve on to the
        // chart's left edge by extrapolation.
        if (xBin1 < a)
        {
            extrapolationCount = 0;
        }
        else if (xHalfBin < a)
        {
            extrapolationCount = 1;
            pointLayout[0].x = xHalfBin - 10;
            next = 1;
        }
        else
        {
            extrapolationCount = 2;
            pointLayout[0].x = a - 20;
            pointLayout[1].x = a - 10;
            next = 2;
        }

        // The DC bin sits at the frequency of half a bin.
        pointLayout[(size_t) next].x = xHalfBin;
        binCounts[(size_t) next] = 1;
        ++next;

        // Bins 1 .. FFT size / 2 - 1; the Nyquist bin is not drawn. Neighbours on
        // the same column share a point. At most 2 + 1 + (bins - 3) points: the
        // list always has room.
        auto previousX = xHalfBin;

        for (size_t j = 1; j + 3 <= bins; ++j)
        {
            const auto x = columnOfFrequency ((float) j * binWidthHz);

            if (x == previousX)
            {
                ++binCounts[(size_t) next - 1];
            }
            else
            {
                pointLayout[(size_t) next].x = x;
                binCounts[(size_t) next] = 1;
                ++next;
            }

            previousX = x;
        }

        binPointCount = next;
        numGatheredBins = (int) bins - 2;
    }

    for (auto& points : binPoints)
        points = pointLayout;
}

//==============================================================================
void QvFftChartBuilder::drawType0 (const Frame& frame)
{
    auto expected = true;

    if (remapNeeded.compare_exchange_strong (expected, false))
        remapBinPointsXs();

    const auto now = timeSource();
    elapsedMs = jmax (0.0, now - lastDrawTimeMs);
    lastDrawTimeMs = now;

    for (int c = 0; c < numCurves; ++c)
    {
        // An inactive curve keeps its path; so does one the frame does not
        // hold in full (a frame of another FFT size).
        if ((size_t) c >= curveActive.size() || ! curveActive[(size_t) c] || (size_t) c >= frame.size())
            continue;

        const auto& rows = frame[(size_t) c];

        if (rows.getNumChannels() < 1 || rows.getNumSamples() < numGatheredBins)
            continue;

        drawCurve (c, rows.getReadPointer (0), rows.getNumSamples());
    }
}

void QvFftChartBuilder::drawCurve (int curve, const float* rows, int numRows)
{
    auto& points = binPoints[(size_t) curve];
    auto& shown = columnPoints[(size_t) curve];
    auto& path = paths[(size_t) curve];

    const auto numPoints = (int) points.size();
    const auto used = jmin (binPointCount, numPoints);
    const auto columns = (int) jmin ((size_t) numColumns.load(), columnXs.size(), shown.size());
    const auto floor = floorY.load();

    if (columns < 1)
        return;

    // The loudest bin of each bin point.
    int n = 0;

    for (int i = extrapolationCount; i < used; ++i)
    {
        const auto count = binCounts[(size_t) i];

        if (count < 1 || n + count > numRows)
            break;

        points[(size_t) i].y = loudestRow (rows + n, count);
        n += count;
    }

    // Below the first resolved bin: the line through the first two resolved points.
    if (extrapolationCount > 0 && used >= extrapolationCount + 2)
    {
        for (int k = extrapolationCount - 1; k >= 0; --k)
        {
            const auto& p1 = points[(size_t) k + 1];
            const auto& p2 = points[(size_t) k + 2];
            const auto run = (float) (p2.x - p1.x);

            points[(size_t) k].y = run != 0.0f ? p1.y - (p2.y - p1.y) * (float) (p1.x - points[(size_t) k].x) / run
                                               : p1.y;
        }
    }

    path.clear();
    path.startNewSubPath (columnXsFloat[0], closingDepth * floor);

    if (used >= 3)
    {
        // The last point in use has no successor when every bin has a point of
        // its own; its segment then ends on the floor at x 0, as an unused entry
        // would give it.
        const auto after = [&] (int i) -> qv_Point<int, float>
        {
            return i + 1 < numPoints ? points[(size_t) i + 1] : qv_Point<int, float> { 0, floor };
        };

        int j = 0;

        for (int i = 2; i < used; ++i)
        {
            const auto& p1 = points[(size_t) i - 1];
            const auto& p2 = points[(size_t) i];
            std::optional<CatmullRomSegment> segment;

            while (j < columns && columnXs[(size_t) j] <= p2.x)
            {
                const auto x = columnXs[(size_t) j];
                float incoming;

                if (x <= p1.x)
                {
                    incoming = p1.y;
                }
                else if (x == p2.x)
                {
                    incoming = p2.y;
                }
                else
                {
                    if (! segment.has_value())
                        segment.emplace (points[(size_t) i - 2], p1, p2, after (i));

                    incoming = segment->valueAt ((float) x);
                }

                auto& column = shown[(size_t) j];
                column.y = fallFunction (incoming, column.y);
                path.lineTo (column.x, column.y);
                ++j;
            }

            if (j == columns)
                break;
        }
    }

    if (! tiltTransform.isIdentity())
        path.applyTransform (tiltTransform);

    // The closing lines are not tilted.
    const auto end = path.getCurrentPosition();
    path.lineTo (end.x + (float) columnWidth, end.y);
    path.lineTo (end.x, closingDepth * floor);
    path.lineTo (columnXsFloat[0], closingDepth * floor);
    path.closeSubPath();
}

} // namespace juce
