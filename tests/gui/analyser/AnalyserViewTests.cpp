#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "FakeClock.h"
#include "MessageLoop.h"
#include "analysis/VHRNq_FilterSpectralPlot.h"

using namespace ParamData;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The window (off the desktop, so this test is the display's refresh, timed
    by a clock the test moves) on a processor whose audio this thread plays. */
struct AnalyserWindow : ::testing::Test
{
    AnalyserWindow()
    {
        builder().setTimeSource (clock.source());
        harness.setValue (analyserHeight, 2);
        harness.setValue (analyserResolution, 10);      // FFT 8192
        harness.setValue (analyserOnOff, true);
    }

    ~AnalyserWindow() override  { harness.closeWindow(); }

    VHRNq_FftAnalyserView& view()           { return harness.editor().chartView.analyserView; }
    juce::QvFftProcessor& engine()          { return harness.processor().getFftProcessor(); }
    juce::QvFftChartBuilder& builder()      { return view().chartBuilder; }

    /** Prepares the processor as a host does and waits until the engine has
        carried out every pending setting. */
    bool prepare (double rate, int block)
    {
        harness.processor().prepareToPlay (rate, block);
        hostBlockSize = block;
        return settle();
    }

    /** Waits until the engine has carried out every pending setting. */
    bool settle()
    {
        return qvtest::pumpUntil ([this] { view().refreshFromEngine(); return ! engine().isPauseRequested(); }, 5000);
    }

    /** One display refresh, 1 / hz after the previous one; true when it took a new frame. */
    bool refresh (double hz = 60.0)
    {
        clock.advance (1000.0 / hz);
        return view().refreshFromEngine();
    }

    /** Plays numSamples of a stereo signal through the processor in host
        blocks, as the host does. */
    void play (const std::function<float (long)>& signal, int numSamples)
    {
        juce::AudioBuffer<float> block (2, hostBlockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < numSamples; done += hostBlockSize)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < hostBlockSize; ++i)
                    block.setSample (c, i, signal (position + i));

            harness.processor().processBlock (block, midi);
            position += hostBlockSize;
        }
    }

    /** Waits until the worker has consumed every complete hop, publishing a
        frame of the first one when the view has asked for one. */
    bool drain()
    {
        return qvtest::waitUntil ([this] { return engine().getNumQueuedSamples() < engine().getHopSize(); }, 5000);
    }

    /** Plays the signal a hop at a time and refreshes the view until it has
        drawn `frames` new frames. */
    bool drawFrames (const std::function<float (long)>& signal, int frames)
    {
        play (signal, engine().getFftSize() - engine().getHopSize());

        for (int f = 0; f < frames; ++f)
        {
            play (signal, engine().getHopSize());

            if (! drain() || ! qvtest::pumpUntil ([this] { return refresh(); }, 5000))
                return false;
        }

        return true;
    }

    /** The highest point of the input curve: its column and its row. */
    juce::Point<float> inputPeak()
    {
        const auto& path = builder().paths[0];
        const auto top = path.getBounds().getY();
        float first = -1.0f, last = -1.0f;

        for (float x = 0.0f; x < (float) view().getWidth(); x += 0.25f)
            if (path.contains (x, top + 1.0f))
            {
                first = first < 0.0f ? x : first;
                last = x;
            }

        return { (first + last) / 2.0f, top };
    }

    /** The level of the input curve's highest point on the view's scale, dB. */
    float inputPeakDb()
    {
        const auto top = builder().paths[0].getBounds().getY();
        return builder().bottomDb.load() * top / (float) view().getHeight();
    }

    qvtest::FakeClock clock { 1000.0 };
    qvtest::EditorHarness harness { false };
    int hostBlockSize = blockSize;
    long position = 0;
};

/** The window on a processor prepared at 48 kHz with blocks of 512. */
struct AnalyserView : AnalyserWindow
{
    AnalyserView()  { prepare (sampleRate, blockSize); }
};

/** A sine in the middle of FFT bin `bin` of an 8192-point transform at 48 kHz. */
std::function<float (long)> sine (double amplitude, int bin)
{
    return [=] (long i) { return (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * bin * (double) i / 8192.0)); };
}

const auto silence = [] (long) { return 0.0f; };
} // namespace

//==============================================================================
TEST_F (AnalyserView, ASineFedThroughTheProcessorPeaksAtItsColumnAndLevel)
{
    ASSERT_EQ (engine().getFftSize(), 8192);
    ASSERT_EQ (view().getHeight(), 394);
    const auto w = (float) view().getWidth(), h = (float) view().getHeight();

    struct Row { int bin; double amplitude; };

    for (auto row : { Row { 171, 0.5 }, Row { 35, 1.0 }, Row { 1707, 0.1 } })
    {
        ASSERT_TRUE (drawFrames (sine (row.amplitude, row.bin), 30)) << row.bin;

        const auto hz = sampleRate * row.bin / 8192.0;
        const auto db = 20.0 * std::log10 (row.amplitude);
        const auto expectedColumn = w * std::log (hz / 10.0) / std::log (3500.0);
        const auto expectedRow = h * -db / 90.0;

        const auto peak = inputPeak();
        EXPECT_NEAR (peak.x, expectedColumn, 3.0) << hz << " Hz";
        EXPECT_NEAR (peak.y, expectedRow, 2.0) << db << " dB";
    }
}

TEST_F (AnalyserView, FreezeHoldsThePathAndReleasingItLetsItFall)
{
    ASSERT_TRUE (drawFrames (sine (0.5, 171), 30));
    const auto held = builder().paths[0].getBounds();

    harness.setValue (analyserFreeze, true);
    ASSERT_TRUE (drawFrames (silence, 20));
    const auto frozen = builder().paths[0].getBounds();
    EXPECT_NEAR (frozen.getY(), held.getY(), 0.01f);
    EXPECT_NEAR (frozen.getHeight(), held.getHeight(), 0.01f);

    harness.setValue (analyserFreeze, false);
    ASSERT_TRUE (drawFrames (silence, 20));
    EXPECT_GT (builder().paths[0].getBounds().getY(), held.getY() + 50.0f);
}

TEST_F (AnalyserView, ChannelSwitchesReachTheCurvesAndTheEngineSetsAlike)
{
    struct Row { int channel; bool input, output; };

    for (auto row : { Row { 0, true, false }, Row { 1, false, true }, Row { 2, true, true }, Row { 3, false, false }, Row { 7, false, false } })
    {
        harness.setValue (analyserChannel, row.channel);
        EXPECT_EQ (engine().isBufferSetActive (0), row.input) << row.channel;
        EXPECT_EQ (engine().isBufferSetActive (1), row.output) << row.channel;
        ASSERT_EQ (builder().curveActive.size(), 2u);
        EXPECT_EQ ((bool) builder().curveActive[0], row.input) << row.channel;
        EXPECT_EQ ((bool) builder().curveActive[1], row.output) << row.channel;
    }
}

TEST_F (AnalyserView, SwitchingOffStopsThePumpAndTheWorkerAndOnAgainRestartsThem)
{
    EXPECT_TRUE (view().isPumping());
    EXPECT_TRUE (view().isVisible());
    EXPECT_TRUE (engine().isWorkerRunning());
    ASSERT_TRUE (drawFrames (sine (0.5, 171), 5));

    // On again while on: the curves are not reset.
    harness.setValue (analyserOnOff, true);
    EXPECT_FALSE (builder().paths[0].isEmpty());

    harness.setValue (analyserOnOff, false);
    EXPECT_FALSE (view().isPumping());
    EXPECT_FALSE (view().isVisible());
    EXPECT_TRUE (qvtest::pumpUntil ([this] { return ! engine().isWorkerRunning(); }, 3000));

    harness.setValue (analyserOnOff, true);
    EXPECT_TRUE (view().isPumping());
    EXPECT_TRUE (builder().paths[0].isEmpty()) << "switched on, the curves start from the floor";
    EXPECT_TRUE (settle());
    EXPECT_TRUE (engine().isWorkerRunning());
}

TEST_F (AnalyserView, WhenFramesStopTheCurvesFallOnceAfterTwelveRefreshesAndTwoHopsAndABlock)
{
    // 48 kHz, FFT 8192 in 2 rings (hops of 4096), blocks of 512: (2 x 4096 + 512) / 48 kHz = 181.3 ms.
    struct Row { double hz; int clearingRefresh; };

    for (auto row : { Row { 60.0, 12 }, Row { 30.0, 12 }, Row { 144.0, 27 } })
    {
        SCOPED_TRACE (::testing::Message() << row.hz << " Hz");
        ASSERT_TRUE (drawFrames (sine (0.5, 171), 5));

        // One more hop, whose frame this refresh takes; then the host stops
        // with part of a hop queued, so no frame follows.
        play (sine (0.5, 171), engine().getHopSize());
        ASSERT_TRUE (drain());
        ASSERT_TRUE (refresh (row.hz));

        if (engine().getNumQueuedSamples() == 0)
            play (sine (0.5, 171), blockSize);

        ASSERT_GT (engine().getNumQueuedSamples(), 0);
        ASSERT_LT (engine().getNumQueuedSamples(), engine().getHopSize());

        const auto floorRow = builder().floorY.load();
        const auto frameOnFloor = [&]
        {
            const auto* rows = engine().getGuiFrame()[0].getReadPointer (0);
            return std::all_of (rows, rows + 4096, [&] (float r) { return r == floorRow; });
        };

        for (int n = 1; n < row.clearingRefresh; ++n)
        {
            EXPECT_FALSE (refresh (row.hz));
            EXPECT_TRUE (engine().guiFramesFlowing) << "refresh " << n;
        }

        EXPECT_FALSE (frameOnFloor());
        refresh (row.hz);
        EXPECT_FALSE (engine().guiFramesFlowing) << "refresh " << row.clearingRefresh;
        EXPECT_TRUE (frameOnFloor());

        // The queue belongs to the worker, which empties it when it next runs.
        EXPECT_TRUE (qvtest::waitUntil ([this] { return engine().getNumQueuedSamples() == 0; }, 5000));

        for (int n = 0; n < 60; ++n)
            refresh (row.hz);

        EXPECT_FALSE (engine().guiFramesFlowing) << "cleared once until frames come again";
    }
}

TEST_F (AnalyserWindow, ASteadySineReadsItsLevelBetweenFramesOnFastDisplaysAndWithLargeBlocks)
{
    // Frames come a hop apart (85 to 93 ms here), or a host block apart when a
    // block holds several hops: more than twelve refreshes of these displays.
    struct Row { double rate; int block; double hz; };

    for (auto row : { Row { 44100.0, 512, 144.0 }, Row { 48000.0, 16384, 60.0 } })
    {
        SCOPED_TRACE (::testing::Message() << row.rate << " Hz, blocks of " << row.block << ", " << row.hz << " Hz display");
        ASSERT_TRUE (prepare (row.rate, row.block));
        ASSERT_EQ (engine().getFftSize(), 8192);

        // A sine of -6.02 dB in the middle of bin 171, played in real time as
        // the display refreshes: a block once its time has come.
        const auto tone = [&] (long i) { return (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 171.0 * (double) i / 8192.0)); };
        const auto blockMs = 1000.0 * row.block / row.rate;
        double playedMs = 0.0, worstDb = 0.0;
        int framesTaken = 0;

        for (int n = 1; n <= juce::roundToInt (3.0 * row.hz); ++n)
        {
            const auto nowMs = 1000.0 * n / row.hz;

            for (; playedMs + blockMs <= nowMs; playedMs += blockMs)
                play (tone, row.block);

            ASSERT_TRUE (drain());
            framesTaken += refresh (row.hz) ? 1 : 0;

            if (nowMs >= 1000.0)    // once the curve has risen
                worstDb = juce::jmax (worstDb, std::abs (inputPeakDb() + 6.02));
        }

        EXPECT_GT (framesTaken, 5);
        EXPECT_LT (worstDb, 0.3) << "the curve sagged between frames";
        EXPECT_TRUE (engine().guiFramesFlowing);
    }
}

TEST_F (AnalyserView, HeldPeaksKeepTheirLevelWhenTheZoomChanges)
{
    const auto minus30dB = sine (std::pow (10.0, -30.0 / 20.0), 171);
    struct Row { double from, to; bool keepPlaying; };

    for (auto row : { Row { -90.0, -60.0, false }, Row { -90.0, -60.0, true }, Row { -60.0, -120.0, false },
                      Row { -60.0, -120.0, true } })
    {
        SCOPED_TRACE (::testing::Message() << row.from << " to " << row.to << (row.keepPlaying ? " dB, playing on" : " dB, then silence"));
        harness.setValue (analyserFreeze, false);
        harness.setValue (analyserZoom, row.from);
        ASSERT_TRUE (drawFrames (minus30dB, 20));
        EXPECT_NEAR (inputPeakDb(), -30.0f, 0.3f);

        harness.setValue (analyserFreeze, true);
        harness.setValue (analyserZoom, row.to);
        ASSERT_TRUE (drawFrames (row.keepPlaying ? minus30dB : silence, 5));
        EXPECT_NEAR (inputPeakDb(), -30.0f, 0.3f);
    }
}

TEST_F (AnalyserView, ARefreshRepaintsWhereTheCurvesMovedAndNothingWhenTheyRest)
{
    ASSERT_TRUE (drawFrames (sine (0.5, 171), 10));
    view().createComponentSnapshot (view().getLocalBounds());     // painted once, as on screen

    // A new level moves the curves around the sine's column, not the whole view.
    ASSERT_TRUE (drawFrames (sine (0.25, 171), 1));
    const auto moved = view().getRefreshArea().getBounds();
    EXPECT_FALSE (moved.isEmpty());
    EXPECT_TRUE (moved.contains (juce::roundToInt (inputPeak().x), juce::roundToInt (inputPeak().y)));
    EXPECT_LT (moved.getY(), view().getHeight() / 4);

    const auto before = view().createComponentSnapshot (view().getLocalBounds());
    refresh();
    const auto after = view().createComponentSnapshot (view().getLocalBounds());
    const auto area = view().getRefreshArea();

    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ASSERT_TRUE (area.containsPoint ({ x, y })) << "changed outside the repainted area at " << x << ", " << y;

    // Held: the frozen curves do not move, so nothing is repainted.
    harness.setValue (analyserFreeze, true);
    ASSERT_TRUE (drawFrames (silence, 3));

    for (int n = 0; n < 10; ++n)
    {
        refresh();
        EXPECT_TRUE (view().getRefreshArea().isEmpty()) << "held, refresh " << n;
    }

    // Silence without freeze: once the curves have fallen out of sight, nothing is repainted.
    harness.setValue (analyserFreeze, false);
    ASSERT_TRUE (drawFrames (silence, 3));

    for (int n = 0; n < 600 && ! view().getRefreshArea().isEmpty(); ++n)
        refresh();

    for (int n = 0; n < 10; ++n)
    {
        refresh();
        EXPECT_TRUE (view().getRefreshArea().isEmpty()) << "silent, refresh " << n;
    }

    EXPECT_GT (builder().paths[0].getBounds().getY(), (float) view().getHeight());
}

TEST_F (AnalyserView, BetweenScreenPixelsTheViewShowsWhatDrawingItDirectlyShows)
{
    ASSERT_TRUE (drawFrames (sine (0.5, 171), 10));
    auto& v = view();
    const auto position = v.getTopLevelComponent()->getLocalPoint (&v, juce::Point<float>());

    // The view painted as its window's peer paints it at several densities, its
    // origin on whole screen pixels and between them, against the renderer
    // drawing the view's layers and spectra itself at the same place.
    for (auto density : { 1.25f, 1.5f, 1.0f, 2.0f, 1.1f })
    {
        const auto origin = position * density;
        const juce::Point<float> fraction (origin.x - std::floor (origin.x), origin.y - std::floor (origin.y));
        SCOPED_TRACE (::testing::Message() << "density " << density << ", origin " << origin.toString());

        const auto paint = [&] (bool direct)
        {
            juce::Image image (juce::Image::RGB, (int) std::ceil ((float) v.getWidth() * density + fraction.x),
                               (int) std::ceil ((float) v.getHeight() * density + fraction.y), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (density).translated (fraction));
            g.reduceClipRegion (v.getLocalBounds());

            if (! direct)
            {
                v.paint (g);
                return image;
            }

            v.paintUnderSpectra (g);
            g.setColour (v.inputFillColour);
            g.fillPath (builder().paths[0]);
            g.setColour (v.outputFillColour);
            g.fillPath (builder().paths[1]);
            g.setColour (v.outputOutlineColour);
            g.strokePath (builder().paths[1], juce::PathStrokeType (v.scale, juce::PathStrokeType::mitered,
                                                                    juce::PathStrokeType::butt));
            v.paintOverSpectra (g);
            return image;
        };

        const auto shown = paint (false), direct = paint (true);
        int worst = 0, beyondRounding = 0;

        for (int y = 0; y < shown.getHeight(); ++y)
        {
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto p = shown.getPixelAt (x, y), q = direct.getPixelAt (x, y);
                const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                           std::abs (p.getBlue() - q.getBlue()));
                worst = juce::jmax (worst, d);
                beyondRounding += d > 3 ? 1 : 0;
            }
        }

        // Only the spectra's edges may differ beyond rounding (see SpectrumCanvas):
        // a picture resampled between pixels blurs every line, fade and label.
        EXPECT_LE (worst, 40);
        EXPECT_LT (beyondRounding, shown.getWidth() * shown.getHeight() / 500) << "worst " << worst;
    }
}

TEST_F (AnalyserView, StoredSettingsOfAnyValueGiveADrawableScale)
{
    struct ZoomRow { juce::var stored; float bottomDb; };

    for (auto row : { ZoomRow { -60.0, -60.0f }, ZoomRow { 0.0, -30.0f }, ZoomRow { 12.0, -30.0f }, ZoomRow { -200.0, -120.0f },
                      ZoomRow { std::numeric_limits<double>::quiet_NaN(), -120.0f }, ZoomRow { "loud", -30.0f } })
    {
        harness.setValue (analyserZoom, row.stored);
        EXPECT_EQ (builder().bottomDb.load(), row.bottomDb) << row.stored.toString();
        EXPECT_EQ (builder().topDb.load(), 0.0f);
        EXPECT_EQ (view().ruler.bottomDb, row.bottomDb);
        EXPECT_EQ (view().ruler.topDb, 0.0f);
        EXPECT_TRUE (std::isfinite (builder().floorY.load()));
    }

    struct SpeedRow { double stored; float frames; };     // the fall's time constant in 60 Hz frames

    for (auto row : { SpeedRow { 0.0, 153.0f }, SpeedRow { 1.0, 13.0f }, SpeedRow { 1.6, 13.0f }, SpeedRow { 5.0, 13.0f },
                      SpeedRow { -0.5, 153.0f }, SpeedRow { -1.0, 153.0f } })
    {
        harness.setValue (analyserSpeed, row.stored);
        EXPECT_NEAR (builder().fallRate, 1.0f / (row.frames * 16.666666f), 1e-7f) << row.stored;
    }

    harness.setValue (analyserSpeed, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (builder().fallRate) && builder().fallRate > 0.0f);

    struct ResolutionRow { int stored; int fftSize; };

    for (auto row : { ResolutionRow { 6, 512 }, ResolutionRow { 9, 4096 }, ResolutionRow { 14, 2048 }, ResolutionRow { -1, 2048 } })
    {
        harness.setValue (analyserResolution, row.stored);
        ASSERT_TRUE (settle());
        EXPECT_EQ (engine().getFftSize(), row.fftSize) << row.stored;
    }
}

TEST_F (AnalyserView, AZoomOfZeroInTheHostsStateShowsTheNarrowestRange)
{
    juce::MemoryBlock saved;
    harness.processor().getStateInformation (saved);
    auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());

    for (auto setting : tree.getChildWithName ("SETTINGS"))
        if ((int) setting["PARAM_ID"] == analyserZoom)
            setting.setProperty ("VALUE", 0.0, nullptr);

    juce::MemoryOutputStream state;
    tree.writeToStream (state);
    harness.processor().setStateInformation (state.getData(), (int) state.getDataSize());
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    // The host state's reader may already have limited it; the chart must show a range either way.
    EXPECT_LE ((double) harness.registry().getNonAutomatableParamValue (analyserZoom), -30.0);
    EXPECT_EQ (builder().bottomDb.load(), -30.0f);
    EXPECT_EQ (view().ruler.bottomDb, -30.0f);
    EXPECT_TRUE (std::isfinite (builder().floorY.load()));
    EXPECT_TRUE (drawFrames (sine (0.5, 171), 3));
    EXPECT_TRUE (builder().paths[0].getBounds().isFinite());
}

TEST_F (AnalyserView, CursorReadOutFollowsTheChartsPointer)
{
    auto& ruler = view().ruler;
    harness.setValue (mouseOverChart, true);
    EXPECT_TRUE (ruler.cursorVisible);

    harness.setValue (chartCursorXYCoord, juce::Array<juce::var> { 120.0, 45.5 });
    EXPECT_EQ (ruler.cursorX, 120.0f);
    EXPECT_EQ (ruler.cursorY, 45.5f);

    for (const juce::var& ignored : { juce::var (juce::Array<juce::var> { 1.0, 2.0, 3.0 }), juce::var ("300, 20"), juce::var (7) })
    {
        harness.setValue (chartCursorXYCoord, ignored);
        EXPECT_EQ (ruler.cursorX, 120.0f) << ignored.toString();
        EXPECT_EQ (ruler.cursorY, 45.5f);
    }

    harness.setValue (mouseOverChart, false);
    EXPECT_FALSE (ruler.cursorVisible);
}

TEST_F (AnalyserView, LeftAndBottomEdgesFadeIntoTheBackground)
{
    harness.setValue (analyserChannel, 3);      // no curves: only the plate, the grid and the fades
    auto& v = view();
    const auto shot = v.createComponentSnapshot (v.getLocalBounds());
    const auto edge = GuiTheme::chartBackgroundColour, plate = juce::Colour (0xff0f0a0f);
    const auto h = v.getHeight();

    struct Probe { const char* where; int x, y; float edgeShare; };

    // At scale 1: a 30 px solid strip on the left, then 80 px fades on the left and at the bottom.
    for (auto probe : { Probe { "left margin", 10, 150, 1.0f }, Probe { "left fade start", 30, 150, 79.5f / 80.0f },
                        Probe { "left fade middle", 70, 150, 39.5f / 80.0f }, Probe { "inside", 700, 150, 0.0f },
                        Probe { "bottom fade middle", 700, h - 40, 39.5f / 80.0f }, Probe { "bottom row", 700, h - 1, 79.5f / 80.0f } })
    {
        const auto expected = plate.interpolatedWith (edge, probe.edgeShare);
        const auto actual = shot.getPixelAt (probe.x, probe.y);
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << probe.where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << probe.where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << probe.where;
    }
}

TEST_F (AnalyserWindow, AUnitConnectedBeforeTheFirstPrepareCorrectsTheInputOnceAudioStarts)
{
    // The window is open and the unit connected before the host prepares.
    auto& registry = harness.registry();
    registry.setParamValue (nullptr, engage, 1.0f);
    registry.setParamValue (nullptr, gain, 6.0f);
    harness.setValue (isConnected, true);

    ASSERT_TRUE (prepare (sampleRate, blockSize));
    EXPECT_TRUE (engine().hasRealFilterPlot (0));

    // The unit's correction at the sine's bin, as a plot of its own computes it.
    constexpr int bin = 171;
    VHRNq_FilterSpectralPlot reference (registry);
    reference.prepareToPlot (sampleRate, 8192, 2);
    reference.recalculatePlotGraph (reference.magnitudes, reference.frequencies);
    const auto correctionDb = static_cast<const float*> (reference.magnitudes[0].getData())[bin];
    ASSERT_LT (correctionDb, -3.0f) << "GAIN +6 dB lowers the corrected input";

    ASSERT_TRUE (drawFrames (sine (0.5, bin), 30));
    EXPECT_NEAR (inputPeakDb(), -6.02f + correctionDb, 0.3f);
}

//==============================================================================
TEST (AnalyserRuler, GainGridAndLabelsStayAtEighthsWhateverTheLevelRange)
{
    VHRNq_FftRuller ruler;
    ruler.setChartRulerBounds (0, 0, 1000, 400);
    ruler.setFrequencyRange (10.0f, 15.0f);     // no frequency lines: fmax is not above 2 fmin
    ruler.lineThickness = 1.0f;
    ruler.levelLabelArea = { -4.0f, -6.0f, 25.0f, 12.0f };

    for (auto bottom : { -120.0f, -30.0f })
    {
        ruler.setLevelRange (bottom, 0.0f);
        juce::Path lines, labels;
        ruler.updateLinesPath (lines);
        ruler.updateSpecialPath (labels);

        for (int eighth = 0; eighth <= 8; ++eighth)
        {
            const auto y = 400.0f * (float) eighth / 8.0f;
            const auto isLine = eighth >= 1 && eighth <= 7;
            EXPECT_EQ (lines.contains (500.0f, y), isLine) << bottom << " dB, eighth " << eighth;
            EXPECT_FALSE (lines.contains (500.0f, y + 1.0f));
        }

        EXPECT_EQ (lines.getBounds(), juce::Rectangle<float> (0.0f, 49.5f, 1000.0f, 301.0f));

        // Labels right of the level labels (from x = 21, 30 wide, boxes 17 high), "15" at the top.
        const auto b = labels.getBounds();
        EXPECT_GE (b.getX(), 21.0f);
        EXPECT_LE (b.getRight(), 51.0f);
        EXPECT_NEAR (b.getY(), 50.0f - 8.5f, 6.0f);
        EXPECT_NEAR (b.getBottom(), 350.0f + 8.5f, 6.0f);
    }

    ruler.setFrequencyRange (10.0f, 35000.0f);
    juce::Path lines;
    ruler.updateLinesPath (lines);

    for (auto hz : { 20.0f, 90.0f, 100.0f, 900.0f, 1000.0f, 9000.0f, 10000.0f, 30000.0f })
        EXPECT_TRUE (lines.contains (ruler.columnOfFrequency (hz), 10.0f)) << hz;

    EXPECT_FALSE (lines.contains (ruler.columnOfFrequency (15.0f), 10.0f));
    EXPECT_FALSE (lines.contains (ruler.columnOfFrequency (150.0f), 10.0f));
}

TEST (AnalyserViewOnScreen, TheDisplayRefreshDrivesTheCurvesWhileTheAnalyserIsOn)
{
    qvtest::EditorHarness harness;
    auto& processor = harness.processor();
    auto& view = harness.editor().chartView.analyserView;
    processor.prepareToPlay (sampleRate, blockSize);
    harness.setValue (analyserOnOff, true);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    long position = 0;

    const auto risen = [&]
    {
        return processor.getFftProcessor().guiFramesFlowing && view.chartBuilder.paths[0].getBounds().getY() < 60.0f;
    };

    // Real time: one block per 10.7 ms, while the window's own refresh runs,
    // until the curve has risen (a loaded machine may take longer than 800 ms).
    const auto end = juce::Time::getMillisecondCounter() + 10000;

    while (! risen() && juce::Time::getMillisecondCounter() < end)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, 0.5f * std::sin (0.13f * (float) (position + i)));

        processor.processBlock (block, midi);
        position += blockSize;
        qvtest::pumpMessages (10);
    }

    EXPECT_TRUE (view.isPumping());
    EXPECT_TRUE (processor.getFftProcessor().guiFramesFlowing);
    EXPECT_LT (view.chartBuilder.paths[0].getBounds().getY(), 60.0f);

    harness.setValue (analyserOnOff, false);
    EXPECT_FALSE (view.isPumping());
}
