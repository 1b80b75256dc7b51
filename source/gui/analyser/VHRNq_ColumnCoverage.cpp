#include "gui/analyser/VHRNq_ColumnCoverage.h"

namespace
{
    /** A coverage of 0 .. 1 (or more, where parts overlap) as a level 0 .. 255,
        full from 255/256 on, as the renderer counts it. The sums carry a
        rounding error far below the margin added here, so a column covered
        in full stays full however its edges moved. */
    juce::uint8 levelOf (float coverage) noexcept
    {
        return (juce::uint8) juce::jmin (255, (int) (std::abs (coverage) * 256.0f + 1.0e-3f));
    }
}

//==============================================================================
void VHRNq_ColumnCoverage::setSize (int newWidth, int newHeight)
{
    width = juce::jmax (0, newWidth);
    height = juce::jmax (0, newHeight);

    columnStarts.assign ((size_t) width, 0);
    increments.assign ((size_t) height + 2, 0.0f);
    levels.reserve ((size_t) width * 16);
    pieces.reserve ((size_t) width * 8);
    clear();
}

void VHRNq_ColumnCoverage::clear()
{
    // An empty column reads the two zeros at the start of the store.
    columns.assign ((size_t) width, Column());
    levels.assign (2, 0);
}

void VHRNq_ColumnCoverage::setPath (const juce::Path& path, const juce::AffineTransform& toPixels)
{
    jassert (path.isUsingNonZeroWinding());
    pieces.clear();

    if (! addLines (path, toPixels))
    {
        // A path with curves is flattened first, as the renderer does.
        pieces.clear();

        for (juce::PathFlatteningIterator it (path, toPixels); it.next();)
            addEdge (it.x1, it.y1, it.x2, it.y2);
    }

    resolveColumns();
}

bool VHRNq_ColumnCoverage::addLines (const juce::Path& path, const juce::AffineTransform& toPixels)
{
    // The path's own lines, each sub-path closed back to its start when the
    // path closes it, as the renderer's flattening does.
    float startX = 0.0f, startY = 0.0f, lastX = 0.0f, lastY = 0.0f;

    for (juce::Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                startX = lastX = it.x1;
                startY = lastY = it.y1;
                toPixels.transformPoint (startX, startY);
                lastX = startX;
                lastY = startY;
                break;

            case juce::Path::Iterator::lineTo:
            {
                auto x = it.x1, y = it.y1;
                toPixels.transformPoint (x, y);
                addEdge (lastX, lastY, x, y);
                lastX = x;
                lastY = y;
                break;
            }

            case juce::Path::Iterator::closePath:
                addEdge (lastX, lastY, startX, startY);
                lastX = startX;
                lastY = startY;
                break;

            case juce::Path::Iterator::quadraticTo:
            case juce::Path::Iterator::cubicTo:
            default:
                return false;
        }
    }

    return true;
}

//==============================================================================
void VHRNq_ColumnCoverage::addEdge (float x0, float y0, float x1, float y1)
{
    // Coverage is summed down each column, so only an edge's extent across the
    // columns counts: an edge along a column adds nothing. An edge running to
    // the right enters the path below it, one running to the left leaves it.
    if (x0 == x1 || ! (std::isfinite (x0) && std::isfinite (y0) && std::isfinite (x1) && std::isfinite (y1)))
        return;

    const auto sign = x1 > x0 ? 1.0f : -1.0f;

    if (x0 > x1)
    {
        std::swap (x0, x1);
        std::swap (y0, y1);
    }

    const auto w = (float) width, h = (float) height;

    if (x1 <= 0.0f || x0 >= w)
        return;

    // Most edges lie inside the grid: nothing to cut.
    if (x0 >= 0.0f && x1 <= w && y0 >= 0.0f && y0 <= h && y1 >= 0.0f && y1 <= h)
    {
        addPiece (x0, y0, x1, y1, sign);
        return;
    }

    // In double: an edge a hair wide has a slope beyond the range of a float.
    const auto slope = ((double) y1 - (double) y0) / ((double) x1 - (double) x0);

    if (x0 < 0.0f)
    {
        y0 = (float) ((double) y0 - (double) x0 * slope);
        x0 = 0.0f;
    }

    if (x1 > w)
    {
        y1 = (float) ((double) y1 - ((double) x1 - (double) w) * slope);
        x1 = w;
    }

    // Above the grid an edge still enters or leaves the path for every row of
    // the grid, as if it ran along the top; below the grid it changes nothing.
    float cuts[4] = { x0, x1, x1, x1 };     // x0, the crossings of the top and bottom, x1
    int numCuts = 1;

    if (slope != 0.0)
    {
        for (auto edgeY : { 0.0f, h })
        {
            const auto x = (float) ((double) x0 + ((double) edgeY - (double) y0) / slope);

            if (x > x0 && x < x1)
                cuts[numCuts++] = x;
        }
    }

    if (numCuts == 3 && cuts[2] < cuts[1])
        std::swap (cuts[1], cuts[2]);

    cuts[numCuts++] = x1;

    for (int i = 0; i + 1 < numCuts; ++i)
    {
        const auto xa = cuts[i], xb = cuts[i + 1];

        if (! (xb > xa))
            continue;

        const auto ya = (float) ((double) y0 + ((double) xa - (double) x0) * slope);
        const auto yb = (float) ((double) y0 + ((double) xb - (double) x0) * slope);
        const auto middle = 0.5f * (ya + yb);

        if (middle < 0.0f)
            addPiece (xa, 0.0f, xb, 0.0f, sign);
        else if (middle <= h)
            addPiece (xa, juce::jlimit (0.0f, h, ya), xb, juce::jlimit (0.0f, h, yb), sign);
    }
}

void VHRNq_ColumnCoverage::addPiece (float xa, float ya, float xb, float yb, float sign)
{
    // The rows where the piece meets the column borders, from the part of the
    // width it has run: never outside the piece's own rows, however narrow it is.
    const auto rowAt = [=] (float x)
    {
        const auto t = juce::jlimit (0.0, 1.0, ((double) x - (double) xa) / ((double) xb - (double) xa));
        return (float) ((double) ya + t * ((double) yb - (double) ya));
    };

    const auto last = juce::jmin (width - 1, (int) std::ceil (xb) - 1);

    for (int c = juce::jmax (0, (int) std::floor (xa)); c <= last; ++c)
    {
        const auto left = juce::jmax (xa, (float) c);
        const auto right = juce::jmin (xb, (float) c + 1.0f);

        if (right > left)
            pieces.push_back ({ c, rowAt (left), rowAt (right), sign * (right - left) });
    }
}

void VHRNq_ColumnCoverage::accumulate (const Piece& piece, float* rows, int& first, int& last) const noexcept
{
    // Within its column the piece runs down from row y0 to row y1 and covers
    // `share` of the column's width below it: the rows it crosses get that
    // share in proportion to how far the piece has run when it leaves each of
    // them, the quadratic ends of the ramp in the first and the last row.
    const auto y0 = juce::jmin (piece.y0, piece.y1), y1 = juce::jmax (piece.y0, piece.y1);
    const auto d = piece.share;
    const auto firstY = (int) y0;           // rows are never negative here
    const auto endY = (int) std::ceil (y1);

    first = juce::jmin (first, firstY);

    if (endY <= firstY + 1)
    {
        // Within one row: that row and the next share the area.
        const auto below = 0.5f * (y0 + y1) - (float) firstY;
        rows[firstY] += d - d * below;
        rows[firstY + 1] += d * below;
        last = juce::jmax (last, firstY + 1);
        return;
    }

    const auto perRow = 1.0f / (y1 - y0);
    const auto enter = y0 - (float) firstY;
    const auto a0 = 0.5f * perRow * (1.0f - enter) * (1.0f - enter);
    const auto leave = y1 - (float) endY + 1.0f;
    const auto aEnd = 0.5f * perRow * leave * leave;

    rows[firstY] += d * a0;

    if (endY == firstY + 2)
    {
        rows[firstY + 1] += d * (1.0f - a0 - aEnd);
    }
    else
    {
        const auto a1 = perRow * (1.5f - enter);
        rows[firstY + 1] += d * (a1 - a0);

        for (auto r = firstY + 2; r < endY - 1; ++r)
            rows[r] += d * perRow;

        const auto a2 = a1 + (float) (endY - firstY - 3) * perRow;
        rows[endY - 1] += d * (1.0f - a2 - aEnd);
    }

    rows[endY] += d * aEnd;
    last = juce::jmax (last, endY);
}

void VHRNq_ColumnCoverage::resolveColumns()
{
    levels.assign (2, 0);

    // The pieces by column: counted, then placed, so that each column's
    // increments are summed in a buffer of one column.
    std::fill (columnStarts.begin(), columnStarts.end(), 0);

    for (const auto& piece : pieces)
        ++columnStarts[(size_t) piece.column];

    for (int c = 0, start = 0; c < width; ++c)
    {
        const auto count = columnStarts[(size_t) c];
        columnStarts[(size_t) c] = start;
        start += count;
    }

    byColumn.resize (pieces.size());

    for (const auto& piece : pieces)
        byColumn[(size_t) columnStarts[(size_t) piece.column]++] = piece;

    // Each entry now holds where its column's pieces end.
    auto* rows = increments.data();

    for (int c = 0, start = 0; c < width; ++c)
    {
        const auto end = columnStarts[(size_t) c];
        auto& column = columns[(size_t) c];
        column = Column();

        if (start == end)
            continue;

        auto first = height, last = -1;

        for (auto i = start; i < end; ++i)
            accumulate (byColumn[(size_t) i], rows, first, last);

        start = end;

        // The running sum down the column is the coverage, stored between a
        // zero and the level below the band; the increments are left at zero
        // for the next column.
        const auto lastInGrid = juce::jmin (last, height - 1);
        const auto count = juce::jmax (0, lastInGrid - first + 1);
        const auto zero = levels.size();
        levels.resize (zero + (size_t) count + 2);
        auto* level = levels.data() + zero;
        auto sum = 0.0f;

        level[0] = 0;

        for (int r = 0; r < count; ++r)
        {
            sum += rows[first + r];
            level[r + 1] = levelOf (sum);
        }

        std::fill (rows + first, rows + last + 1, 0.0f);

        const auto tail = levelOf (sum);
        level[count + 1] = tail;

        // Only the rows that differ from their surroundings are kept: a zero
        // dropped at the start leaves a zero before the band, a tail dropped
        // at the end leaves a tail after it.
        auto keptFirst = 1, keptEnd = count + 1;

        while (keptFirst < keptEnd && level[keptFirst] == 0)
            ++keptFirst;

        while (keptEnd > keptFirst && level[keptEnd - 1] == tail)
            --keptEnd;

        column.start = first + keptFirst - 1;
        column.end = first + keptEnd - 1;
        column.base = (int) zero + keptFirst - 1;
        column.tail = tail;

        if (column.isEmpty())
            column = Column();
    }
}
