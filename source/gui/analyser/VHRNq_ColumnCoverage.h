#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The anti-aliased coverage of a filled path on a grid of pixels, kept per
    pixel column: nothing above a band of rows, one coverage level (0 .. 255)
    per row of the band, and one level for every row below it.

    A spectrum or its outline crosses each column in a few rows and covers the
    column evenly below them, so a column is described by a handful of values
    and the cost follows the path's outline, not its area. Coverage is the
    exact area of each pixel inside the path, by the non-zero winding rule
    (the framework's default, which the spectra and their outlines use):
    every edge is cut at the column borders, each piece adds the area below it
    to the rows it crosses, and a running sum down the column turns those into
    coverage.

    Message thread only; the storage is kept between paths of the same size.
*/
class VHRNq_ColumnCoverage
{
public:
    /** One column: rows above start are empty, rows start .. end - 1 have their
        own levels, rows from end on have tail. */
    struct Column
    {
        int start = 0, end = 0;     // the band
        int base = 0;               // in the level store: 0, the band's levels, then tail
        juce::uint8 tail = 0;       // level of every row from end on

        /** True when no row of the column is covered. */
        bool isEmpty() const noexcept   { return start == end && tail == 0; }

        /** The level of row y, given the level store; without a branch, as
            neighbouring pixels often lie in different columns. */
        juce::uint8 levelAt (int y, const juce::uint8* store) const noexcept
        {
            return store[base + juce::jlimit (0, end - start + 1, y - start + 1)];
        }
    };

    /** Sets the grid in pixels and empties it. */
    void setSize (int width, int height);

    int getWidth() const noexcept       { return width; }
    int getHeight() const noexcept      { return height; }

    /** No pixel covered. */
    void clear();

    /** The coverage of the path (curves are flattened), mapped to pixels by
        the transform; what lies outside the grid is left out. */
    void setPath (const juce::Path& path, const juce::AffineTransform& toPixels);

    const Column& getColumn (int x) const noexcept          { return columns[(size_t) x]; }

    /** The level of pixel (x, y) of the grid. */
    juce::uint8 getLevel (int x, int y) const noexcept      { return columns[(size_t) x].levelAt (y, levels.data()); }

    /** The level store the columns' offsets index. */
    const juce::uint8* getLevels() const noexcept           { return levels.data(); }

private:
    /** A part of an edge within one column: its rows at the column's two
        sides (or where it ends) and the width it spans, negative for an edge
        running to the left. */
    struct Piece
    {
        int column;
        float y0, y1, share;
    };

    bool addLines (const juce::Path&, const juce::AffineTransform&);
    void addEdge (float x0, float y0, float x1, float y1);
    void addPiece (float x0, float y0, float x1, float y1, float sign);
    void accumulate (const Piece&, float* rows, int& first, int& last) const noexcept;
    void resolveColumns();

    int width = 0, height = 0;
    std::vector<Piece> pieces, byColumn;
    std::vector<int> columnStarts;      // where each column's pieces start in byColumn
    std::vector<float> increments;      // one column's area increments, zero between columns
    std::vector<Column> columns;
    std::vector<juce::uint8> levels;
};
