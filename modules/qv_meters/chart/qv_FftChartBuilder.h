namespace juce
{

/** A bin point of the chart builder: a pixel column and a screen row. */
template <typename XType, typename YType>
struct qv_Point
{
    XType x {};
    YType y {};
};

/** The chart types the analyser knows. Only type0, the smoothed spectrum
    curve, is drawn; the others have no behaviour. */
enum class QvFftChartType : int
{
    type0 = 0,
    type1,
    type2,
    type3,
    type4,
    type5
};

//==============================================================================
/**
    Turns the analyser engine's spectrum frames into screen paths, one closed
    path per curve (one curve per buffer set of the engine).

    The engine's worker has already mapped every bin's level to a screen row
    (smaller is louder) with this object's level mapping. The builder keeps the
    geometry that depends only on the chart's size and ranges ready (pixel
    columns, the grouping of FFT bins into bin points, the floor row, the fall
    rate and the tilt), so that a draw is one pass over the bins and the
    columns: the loudest bin of each bin point, a straight line below the first
    resolved bin, a centripetal Catmull-Rom curve through the bin points at
    every pixel column, the fall or freeze rule per column, the tilt, and the
    closing lines far below the chart.

    Owner's order of use: construct, setFrequencyRange, then on every resize
    write chartWidth and chartHeight and call updateBounds (which attaches the
    builder to the engine); on settings changes call the setters; once per
    display refresh call drawFunction with the engine's frame for the screen and
    fill paths. Everything runs on the message thread; the engine's worker only
    reads the level-mapping atomics of the base.

    All members are public, as the owner and the engine use them; change the
    ranges, tilt, speed and freeze through the setters, which keep the derived
    geometry in step.
*/
class QvFftChartBuilder : public QvFftFrameConsumer
{
public:
    /** The engine's frame: per curve, channel 0 holds the rows of FFT bins 0, 1, 2 ... */
    using Frame = std::vector<AudioBuffer<float>>;

    /** The fall rule: (incoming row, displayed row) -> row to show. */
    using FallFunction = std::function<float (float incoming, float displayed)>;

    /** A chart type's draw: one frame in, paths out. */
    using DrawFunction = std::function<void (const Frame&)>;

    /** A clock in milliseconds, double precision. */
    using TimeSource = std::function<double()>;

    /** Builds the defaults, installs the fall rule and the type 0 draw. The
        clock defaults to the high-resolution millisecond counter; tests give
        their own. */
    explicit QvFftChartBuilder (QvFftProcessor& engineToDrawFor, TimeSource clock = {});

    /** The base hands the engine dummy plots and detaches. */
    ~QvFftChartBuilder() override;

    //==============================================================================
    /** Called by the engine: resizes the per-curve storage, sets the bin width
        (rate in Hz / FFT size) and numBins, then runs updateBounds. */
    void prepareToDraw (int sampleRate, int fftSize, int numberOfCurves) override;

    /** Recomputes all geometry for the current area, ranges, tilt and speed,
        restarts the shown curves from the floor and attaches to the engine.
        Does nothing while chartWidth or chartHeight is not above 0. */
    void updateBounds();

    /** Rebuilds the grouping of FFT bins into bin points; every draw runs it
        when remapNeeded was set. */
    void remapBinPointsXs();

    /** Frequency range of the x axis in Hz; a range that is not
        0 < minHz < maxHz is ignored. */
    void setFrequencyRange (float minHz, float maxHz);

    /** Level range of the y axis in dB; kept at least
        QvFftScale::minimumLevelSpanDb wide, non-finite values are ignored.
        The shown curves keep their levels: held peaks stay true under freeze. */
    void setLevelRange (float bottom, float top);

    /** Display tilt in dB per octave about 1 kHz; non-finite values are ignored.
        The shown curves keep their levels. */
    void setTilt (float dbPerOctave);

    /** The user's fall speed, 0 (slow) to 1 (fast); limited to that range. */
    void setFallSpeed (float speed);

    /** Peak hold: while on, the curves only rise. */
    void setFreeze (bool shouldFreeze);

    /** Stores the chart type; type0 installs its draw, other types keep the
        draw function as it was. */
    void setChartType (QvFftChartType type);

    /** Installs hold while freeze is on, otherwise the exponential fall. */
    void updateFallingDownFunction();

    /** Puts every curve back on the floor with empty paths and restarts the
        frame clock now, as when the analyser is switched on. */
    void resetCurves();

    /** The share of the gap to a louder value a fall closes per millisecond
        for a fall speed 0 .. 1. */
    static float fallRateForSpeed (float speed) noexcept;

    /** The clock the draws are timed with, in ms. */
    double getTimeMs() const                        { return timeSource(); }

    /** Replaces the clock the draws are timed with (tests move their own). */
    void setTimeSource (TimeSource clock);

    //==============================================================================
    int numCurves = 0;                              ///< curves, one per buffer set of the engine
    int columnWidth = 1;                            ///< width of a pixel column
    float chartX = 0.0f;                            ///< left of the chart area, pixels
    float chartWidth = 0.0f;                        ///< width of the chart area, pixels

    std::vector<int> columnXs;                      ///< x of each pixel column
    std::vector<float> columnXsFloat;               ///< the same, as floats
    std::atomic<QvFftChartType> chartType { QvFftChartType::type0 };

    std::vector<int> binCounts;                     ///< FFT bins gathered by each bin point
    std::vector<std::vector<qv_Point<int, float>>> binPoints;  ///< per curve: column and current row
    int binPointCount = 0;                          ///< bin points in use
    int extrapolationCount = 0;                     ///< leading bin points that gather no bin: 0, 1 or 2
    float binWidthHz = 0.0f;                        ///< sample rate / FFT size

    float minFrequency = 10.0f;                     ///< left end of the x axis, Hz
    float maxFrequency = 30000.0f;                  ///< right end of the x axis, Hz
    float xScale = 0.0f;                            ///< pixels per unit of natural logarithm of frequency

    float fallSpeed = 1.0f;                         ///< 0 (slow) .. 1 (fast)
    float fallRate = 0.04f;                         ///< share of the gap to a quieter value closed per ms
    std::atomic<bool> freeze { false };             ///< peak hold
    float tiltDbPerOctave = 0.0f;                   ///< display tilt about 1 kHz, dB per octave

    std::atomic<bool> remapNeeded { false };        ///< bin points to be rebuilt before the next draw
    std::atomic<uint64> numBins { 0 };              ///< FFT size / 2 + 2
    std::atomic<uint64> numColumns { 0 };           ///< pixel columns

    std::vector<Path> paths;                        ///< per curve, the closed screen path
    std::vector<std::vector<Point<float>>> columnPoints;   ///< per curve and column: x and the row shown last
    AffineTransform tiltTransform;                  ///< applied to every finished curve

    FallFunction fallFunction;                      ///< moves a shown row towards an incoming one
    DrawFunction drawFunction;                      ///< the chart type's draw

    /** Called at the end of every prepareToDraw: the engine has rebuilt its
        buffer sets (and their plot slots) or changed its rate or FFT size. */
    std::function<void()> onPrepareToDraw;

    double lastDrawTimeMs = 0.0;                    ///< clock at the previous draw, ms
    double elapsedMs = 0.0;                         ///< time between the last two draws, ms

private:
    void drawType0 (const Frame& frame);
    void drawCurve (int curve, const float* rows, int numRows);
    void updateFloorAndTilt();
    void remapShownRows (const QvFftSpectrumRouting::LevelMapping& from);
    int columnOfFrequency (float hz) const noexcept;
    float levelSpanDb() const noexcept;

    TimeSource timeSource;
    std::vector<qv_Point<int, float>> pointLayout;  // the bin points' columns, shared by every curve
    int numGatheredBins = 0;                        // sum of the counts in use: rows a frame must hold

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftChartBuilder)
};

} // namespace juce
