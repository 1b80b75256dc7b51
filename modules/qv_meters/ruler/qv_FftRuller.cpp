/*
 * Draws a spectrum chart's scale labels, grid lines and cursor readouts as filled paths that are
 * kept between paints. Setters store a new size, range or cursor position and raise dirty flags;
 * the next draw of a layer rebuilds its path if its flag is up, then fills it. Lines and labels
 * take their positions from the same grid values, frequency marks and conversion functions, which
 * keeps them aligned. The readouts use the inverse conversions to turn the cursor's pixels back
 * into a level and a frequency.
 */
namespace juce
{

namespace
{
    /** Whether the multiple 1 .. 9 of a decade (position 0 = 1, 1 = 2, ... 8 = 9
        counted from the second candidate) carries a label: 1, 2 and 5. */
    constexpr bool labelledPosition[9] = { true, true, false, false, true, false, false, false, false };

    String frequencyLabelText (float hz)
    {
        if (hz < 1000.0f)
            return String (hz);

        // Rounding first lets a sum such as 1999.9999 count as a whole 2000; other values keep one
        // decimal, so 1500 reads 1.5k.
        const auto wholeThousands = std::fmod (std::nearbyint ((double) hz), 1000.0) == 0.0;
        return (wholeThousands ? String (hz * 0.001f) : String (hz * 0.001f, 1)) + "k";
    }

    String levelReadoutText (float db)
    {
        if (std::abs (db) < 100.0f)
            return String (db, 1);

        // Ties go to the even integer.
        const auto rounded = std::nearbyint ((double) db);
        // The limit keeps the cast to int64 in range. NaN and infinity fail the comparison too and
        // take the floating-point text.
        return std::abs (rounded) < 1.0e15 ? String ((int64) rounded) : String (rounded);
    }

    String frequencyReadoutText (float hz)
    {
        // Decimals shrink as the value grows, keeping the text short: 56.7, 440, 1.23k, 12.3k.
        if (hz < 100.0f)    return String (hz, 1);
        if (hz < 1000.0f)   return String (roundToInt (hz));
        if (hz < 10000.0f)  return String (hz / 1000.0f, 2) + "k";

        return String (hz / 1000.0f, 1) + "k";
    }
}

//==============================================================================
QvFftRuller::QvFftRuller() = default;

QvFftRuller::~QvFftRuller() = default;

//==============================================================================
void QvFftRuller::setChartRulerBounds (const int&, const int&, const int& width, const int& height)
{
    // The position is ignored because drawing starts at 0, 0; the size enters every level and
    // frequency conversion, so the cursor text is rebuilt as well.
    rulerWidth = (float) width;
    rulerHeight = (float) height;
    markEveryPathDirty();
    cursorDirty = true;
}

void QvFftRuller::drawRullerOnlySpecial (Graphics& g)
{
    drawLayer (g, specialDirty, specialPath, &QvFftRuller::updateSpecialPath, specialColour);
}

void QvFftRuller::drawRullerOnlyCursor (Graphics& g)
{
    if (! cursorVisible)
        return;

    // Rebuilding here rather than in setCursorPosition means several moves between two paints cost
    // one rebuild.
    if (cursorDirty)
    {
        updateCoursorTextPath (cursorTextPath);
        cursorDirty = false;
    }

    // Each background is stretched over its box.
    const auto drawStretched = [&g] (const Image& image, Rectangle<float> box)
    {
        // An invalid image has no width or height to divide by.
        if (! image.isValid())
            return;

        // Scaling comes before the translation, so the box position itself is not scaled.
        g.drawImageTransformed (image, AffineTransform::scale (box.getWidth() / (float) image.getWidth(),
                                                               box.getHeight() / (float) image.getHeight())
                                           .translated (box.getX(), box.getY()));
    };

    // Each box follows the cursor along one axis only, with the same translation that
    // getCursorReadouts gives its text. The boxes are drawn first so that the text lies on top.
    drawStretched (frequencyReadoutImage, frequencyReadoutArea.translated (cursorX, 0.0f));
    drawStretched (levelReadoutImage, levelReadoutArea.translated (0.0f, cursorY));

    g.setColour (cursorTextColour);
    fillIfVisible (g, cursorTextPath);
}

void QvFftRuller::drawRullerOnlyLines (Graphics& g)
{
    drawLayer (g, linesDirty, linesPath, &QvFftRuller::updateLinesPath, linesColour);
}

void QvFftRuller::drawRullerOnlyText (Graphics& g)
{
    drawLayer (g, textDirty, textPath, &QvFftRuller::updateTextPath, textColour);
}

void QvFftRuller::drawLayer (Graphics& g, std::atomic<bool>& dirty, Path& path,
                             void (QvFftRuller::*update) (Path&), Colour colour)
{
    auto expected = true;

    // The flag is cleared before the rebuild, so a change marked while update runs survives and
    // causes another rebuild at the next draw. Clearing it afterwards would lose that change.
    if (dirty.compare_exchange_strong (expected, false))
        (this->*update) (path);

    g.setColour (colour);
    fillIfVisible (g, path);
}

//==============================================================================
void QvFftRuller::updateTextPath (Path& path)
{
    path.clear();
    addLabels (path, labelFont, getScaleLabels());
}

void QvFftRuller::updateLinesPath (Path& path)
{
    path.clear();

    // Lines are thin rectangles because layers are filled, not stroked. Half the thickness is
    // subtracted to centre them: row 50 with thickness 2 covers 49 to 51.
    for (const auto level : getLevelGridValues())
        path.addRectangle (0.0f, rowOfLevel (level) - lineThickness / 2.0f, rulerWidth, lineThickness);

    for (const auto& mark : getFrequencyMarks())
        path.addRectangle (columnOfFrequency (mark.frequency) - lineThickness / 2.0f, 0.0f, lineThickness, rulerHeight);
}

void QvFftRuller::updateCoursorTextPath (Path& path)
{
    path.clear();
    addLabels (path, cursorFont, getCursorReadouts());
}

void QvFftRuller::updateSpecialPath (Path&)
{
}

//==============================================================================
void QvFftRuller::setFrequencyRange (float minHz, float maxHz)
{
    // A refused range leaves the previous one in force and raises no flag.
    if (! QvFftScale::isDrawableFrequencyRange (minHz, maxHz))
        return;

    minFrequency = minHz;
    maxFrequency = maxHz;
    markEveryPathDirty();
}

void QvFftRuller::setLevelRange (float bottom, float top)
{
    if (! QvFftScale::makeLevelRangeDrawable (bottom, top))
        return;

    bottomDb = bottom;
    topDb = top;
    markEveryPathDirty();
}

void QvFftRuller::setCursorVisible (bool shouldBeVisible)
{
    cursorVisible = shouldBeVisible;
}

void QvFftRuller::setCursorPosition (float x, float y)
{
    cursorX = x;
    cursorY = y;
    cursorDirty = true;
}

//==============================================================================
float QvFftRuller::rowOfLevel (float db) const noexcept
{
    // The top level maps to row 0 and the bottom level to rulerHeight. With height 300 and -90 to
    // 0 dB, -30 dB lands on row 100.
    return (db - bottomDb) * -rulerHeight / (topDb - bottomDb) + rulerHeight;
}

float QvFftRuller::columnOfFrequency (float hz) const noexcept
{
    // Equal frequency ratios take equal widths. From 20 to 20000 Hz over 600 pixels a decade takes
    // 200, so 200 Hz lies at column 200.
    return std::log10 (hz / minFrequency) / (std::log10 (maxFrequency / minFrequency) / rulerWidth);
}

float QvFftRuller::levelAtRow (float y) const noexcept
{
    // Exact inverse of rowOfLevel, so the two must change together: row 100 in its example gives
    // -30 dB again.
    return (y - rulerHeight) * (topDb - bottomDb) / -rulerHeight + bottomDb;
}

float QvFftRuller::frequencyAtColumn (float x) const noexcept
{
    // Inverse of columnOfFrequency: column 200 in its example gives 20 * 10^1 = 200 Hz.
    return minFrequency * std::pow (10.0f, std::log10 (maxFrequency / minFrequency) / rulerWidth * x);
}

float QvFftRuller::levelStepDb (float spanDb) noexcept
{
    // A span of 30 dB gets 5 dB steps, 90 dB gets 10 and 100 dB already gets 20.
    if (spanDb < 40.0f)
        return 5.0f;

    return std::abs (spanDb) < 100.0f ? 10.0f : 20.0f;
}

std::vector<float> QvFftRuller::getLevelGridValues() const
{
    std::vector<float> levels;

    if (! std::isfinite (topDb) || ! std::isfinite (bottomDb))
        return levels;

    const auto step = levelStepDb (topDb - bottomDb);

    // Counted rather than accumulated, so the loop ends whatever range was
    // written: a float far from 0 dB no longer changes by one step.
    for (int k = 1; k <= maxLinesPerAxis; ++k)
    {
        const auto level = topDb - (float) k * step;

        // Both edges stay without a line: k starts at 1 below the top, and a level equal to the
        // bottom ends the loop. From 0 to -90 dB the lines run from -10 to -80.
        if (! (level > bottomDb))
            break;

        levels.push_back (level);
    }

    return levels;
}

std::vector<QvFftRuller::FrequencyMark> QvFftRuller::getFrequencyMarks() const
{
    std::vector<FrequencyMark> marks;

    // A minimum of 0 or below would never reach the maximum.
    if (! QvFftScale::isDrawableFrequencyRange (minFrequency, maxFrequency) || ! (maxFrequency > 2.0f * minFrequency))
        return marks;

    // The minimum itself lies on the left edge and gets no mark, so counting starts at its double,
    // position 1. Decades are counted from the minimum, not from powers of ten: 20 Hz gives 40,
    // 60, 80 and so on, with labels at 40, 100 and 200.
    auto frequency = 2.0f * minFrequency;
    auto step = minFrequency;
    int position = 1;

    // The step is the decade's first multiple, so each candidate grows by at
    // least a tenth; the count bounds the loop for ranges of many decades.
    while (frequency < maxFrequency && (int) marks.size() < maxLinesPerAxis)
    {
        marks.push_back ({ frequency, labelledPosition[position] });
        frequency += step;

        // Position 8 is nine times the step, so the addition above has just reached ten times it,
        // the first multiple of the next decade. From 20 Hz, 180 is followed by 200, and the step
        // grows from 20 to 200.
        if (position == 8)
        {
            position = 0;
            step = frequency;
        }
        else
        {
            ++position;
        }
    }

    return marks;
}

std::vector<QvFftRuller::Label> QvFftRuller::getScaleLabels() const
{
    std::vector<Label> labels;

    // The top label hangs below the top edge; the others are centred on their row.
    labels.push_back ({ String (topDb), levelLabelArea.translated (0.0f, levelLabelArea.getHeight() / 2.0f),
                        Justification::topRight });

    // The top level is not among the grid values, which is why it was added separately above.
    for (const auto level : getLevelGridValues())
        labels.push_back ({ String (level), levelLabelArea.translated (0.0f, rowOfLevel (level)),
                            Justification::centredRight });

    for (const auto& mark : getFrequencyMarks())
        if (mark.labelled)
            labels.push_back ({ frequencyLabelText (mark.frequency),
                                frequencyLabelArea.translated (columnOfFrequency (mark.frequency), 0.0f),
                                Justification::centred });

    return labels;
}

std::vector<QvFftRuller::Label> QvFftRuller::getCursorReadouts() const
{
    return { { levelReadoutText (levelAtRow (cursorY)), levelReadoutArea.translated (0.0f, cursorY),
               Justification::centredRight },
             { frequencyReadoutText (frequencyAtColumn (cursorX)), frequencyReadoutArea.translated (cursorX, 0.0f),
               Justification::centred } };
}

//==============================================================================
void QvFftRuller::fillIfVisible (Graphics& g, const Path& path)
{
    // An empty clip or path would show nothing, so the fill is skipped.
    if (g.isClipEmpty() || path.isEmpty())
        return;

    g.fillPath (path);
}

void QvFftRuller::addLabels (Path& path, const Font& font, const std::vector<Label>& labels)
{
    // Labels are added to whatever the path holds, so callers clear it first; one fill then paints
    // the whole layer.
    for (const auto& label : labels)
        qv_path_helpers::addTextToPath (path, font, label.text, label.area, label.justification);
}

void QvFftRuller::markEveryPathDirty() noexcept
{
    // Callers store their new values before raising the flags. In the opposite order a draw on
    // another thread could rebuild from the old values and leave the flag down.
    textDirty.exchange (true);
    linesDirty.exchange (true);
    specialDirty.exchange (true);
}

} // namespace juce
