namespace juce
{

/**
    The analyser's ruler: the level grid and its labels, the frequency grid and
    its labels, optional special marks and the cursor's level and frequency
    read-out, each kept as a Path that is rebuilt only when its dirty flag is
    set, so that painting costs one fill per layer.

    Coordinates are relative to the ruler area (rulerWidth x rulerHeight
    pixels): topDb lies on row 0 and bottomDb on row rulerHeight; frequencies
    run logarithmically from minFrequency at column 0 to maxFrequency at
    column rulerWidth.

    The owner writes colours, label boxes, fonts, images and the cursor
    directly, sets the ranges through the setters and raises textDirty and
    specialDirty after replacing fonts or boxes. A derived ruler replaces the
    grid lines and the special marks. Message thread only.
*/
class QvFftRuller
{
public:
    /** One text of the ruler: what it reads, the box it is fitted into and its justification. */
    struct Label
    {
        String text;
        Rectangle<float> area;
        Justification justification { Justification::centred };
    };

    /** A frequency grid position (Hz) and whether it carries a label. */
    struct FrequencyMark
    {
        float frequency = 0.0f;
        bool labelled = false;
    };

    QvFftRuller();
    virtual ~QvFftRuller();

    //==============================================================================
    /** Takes the ruler's size in pixels (x and y are not used) and marks every path for rebuilding. */
    virtual void setChartRulerBounds (const int& x, const int& y, const int& width, const int& height);

    /** Rebuilds the special path if marked, then fills it in specialColour. */
    virtual void drawRullerOnlySpecial (Graphics& g);

    /** While the cursor is visible: rebuilds the read-out path if marked, draws
        the two read-out backgrounds in their boxes and fills the read-outs in
        cursorTextColour. Nothing while it is hidden. */
    virtual void drawRullerOnlyCursor (Graphics& g);

    /** Clears path and adds the level and frequency labels. */
    virtual void updateTextPath (Path& path);

    /** Clears path and adds the level and frequency grid lines as thin rectangles. */
    virtual void updateLinesPath (Path& path);

    /** Clears path and adds the cursor's level and frequency read-outs. */
    virtual void updateCoursorTextPath (Path& path);

    /** Special marks of a derived ruler; the base adds nothing. */
    virtual void updateSpecialPath (Path& path);

    /** Rebuilds the grid path if marked, then fills it in linesColour. */
    void drawRullerOnlyLines (Graphics& g);

    /** Rebuilds the label path if marked, then fills it in textColour. */
    void drawRullerOnlyText (Graphics& g);

    //==============================================================================
    /** Frequency range in Hz; a range that is not 0 < minHz < maxHz is ignored. */
    void setFrequencyRange (float minHz, float maxHz);

    /** Level range in dB; kept at least QvFftScale::minimumLevelSpanDb wide,
        non-finite values are ignored. */
    void setLevelRange (float bottom, float top);

    void setCursorVisible (bool shouldBeVisible);

    /** Cursor position in the ruler's coordinates; marks the read-out for rebuilding. */
    void setCursorPosition (float x, float y);

    //==============================================================================
    /** Row of a level in dB. */
    float rowOfLevel (float db) const noexcept;

    /** Column of a frequency in Hz. */
    float columnOfFrequency (float hz) const noexcept;

    /** Level in dB at a row. */
    float levelAtRow (float y) const noexcept;

    /** Frequency in Hz at a column. */
    float frequencyAtColumn (float x) const noexcept;

    /** Distance between level grid lines in dB for a level span in dB: 5 under
        40 dB, 10 under 100 dB, else 20. */
    static float levelStepDb (float spanDb) noexcept;

    /** The levels below topDb that carry a grid line and a label: topDb - d,
        topDb - 2d, ... while above bottomDb. */
    std::vector<float> getLevelGridValues() const;

    /** Every whole multiple of each decade from 2 x minFrequency up to (not
        including) maxFrequency; the multiples 1, 2 and 5 are labelled when
        minFrequency is a power of ten. Empty unless maxFrequency is above
        twice minFrequency. */
    std::vector<FrequencyMark> getFrequencyMarks() const;

    /** The labels updateTextPath draws, in order. */
    std::vector<Label> getScaleLabels() const;

    /** The read-outs updateCoursorTextPath draws: level first, then frequency. */
    std::vector<Label> getCursorReadouts() const;

    //==============================================================================
    Colour rulerBackgroundColour { Colours::black };   ///< kept for the owner; the base paints nothing with it
    Colour textColour { Colours::white };               ///< scale labels
    Colour cursorTextColour { Colours::white };         ///< cursor read-outs
    Colour linesColour { Colours::white };              ///< grid lines
    Colour specialColour { Colours::white };            ///< special marks

    float bottomDb = -90.0f;                            ///< level on the bottom edge, dB
    float topDb = 0.0f;                                 ///< level on the top edge, dB
    float minFrequency = 10.0f;                         ///< frequency at the left edge, Hz
    float maxFrequency = 30000.0f;                      ///< frequency at the right edge, Hz
    float rulerWidth = 1000.0f;                         ///< pixels
    float rulerHeight = 200.0f;                         ///< pixels

    Rectangle<float> levelLabelArea;                    ///< a level label's box at row 0
    Rectangle<float> frequencyLabelArea;                ///< a frequency label's box at column 0
    Rectangle<float> levelReadoutArea;                  ///< the level read-out's box, moved down by cursorY
    Rectangle<float> frequencyReadoutArea;              ///< the frequency read-out's box, moved right by cursorX

    Font labelFont { 20.0f };
    Font cursorFont { 20.0f };
    float lineThickness = 0.25f;                        ///< grid lines, pixels

    std::atomic<bool> textDirty { false }, linesDirty { false }, specialDirty { false };
    bool cursorDirty = false;

    Path linesPath, textPath, specialPath, cursorTextPath;

    bool cursorVisible = false;
    float cursorY = 0.0f, cursorX = 0.0f;              ///< cursor position in the ruler's coordinates

    Image frequencyReadoutImage, levelReadoutImage;     ///< read-out backgrounds made by the owner

protected:
    /** Fills a path unless the clip or the path is empty. */
    static void fillIfVisible (Graphics& g, const Path& path);

    /** Rebuilds a layer's path with update if its flag is raised (clearing
        the flag), then fills it in colour. */
    void drawLayer (Graphics& g, std::atomic<bool>& dirty, Path& path, void (QvFftRuller::*update) (Path&), Colour colour);

    /** Appends every label's glyph outlines in font to path. */
    static void addLabels (Path& path, const Font& font, const std::vector<Label>& labels);

    /** At most this many grid lines of each kind, however wide a range is set. */
    static constexpr int maxLinesPerAxis = 1000;

private:
    void markEveryPathDirty() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftRuller)
};

} // namespace juce
