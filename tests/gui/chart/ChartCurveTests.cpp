/*
 * Checks the response curves a chart draws by comparing them with results obtained another way.
 * The first tests set parameters through the registry, or write them as a host would, and compare
 * curve columns in dB with values calculated from the passive network and from digital filter
 * sections. The refresh and picture tests use a second chart as the reference instead, set to the
 * same final values and compared curve for curve or pixel for pixel. Host values need a fixed
 * sequence before they can be read: write them, deliver the hand-off, then let the posted messages
 * or the display refresh redraw the chart.
 */
#include <gtest/gtest.h>

#include "ChartWindow.h"
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "PassiveNetworkReference.h"
#include "RepaintRecorder.h"
#include "SamePixels.h"
#include "curve/CppDrawFunctions.h"

using namespace ParamData;

namespace
{
constexpr int chartWidth = 1200;    // 10 Hz … 100 kHz, 300 columns a decade
// Columns at which the slower, calculated comparisons are made. They include both edges of the
// chart: column 0 is 10 Hz, column 300 is 100 Hz, column 600 is 1 kHz, and 1199 is the last valid
// index of a curve of chartWidth values.
const std::vector<int> probeColumns { 0, 90, 210, 300, 390, 600, 750, 870, 930, 1000, 1110, 1199 };

/** Frequency in Hz of a pixel column of the fixture's chart. */
double hzOfColumn (int column)      { return 10.0 * std::pow (10.0, column / 300.0); }

// Takes an amplitude ratio, not a power ratio: 1 gives 0 dB, 10 gives 20 dB and 0.5 about -6 dB. A
// gain of 0 gives minus infinity.
double decibels (double gain)       { return 20.0 * std::log10 (gain); }

/** The unit's passive network alone at one frequency, with the given band
    settings (knobs 0 … 10, frequencies in Hz), in dB, worked out from the
    impedances of its components. */
struct PassiveSettings
{
    // The rows below fill these fields by position, so their order matters: { 7, 0, 60, 0, 0,
    // 3000, 4, 10000 } means LO BOOST 7 and LO CUT 0 at 60 Hz, HI BOOST 0 with curve 0 at 3 kHz,
    // and HI CUT 4 at 10 kHz. An empty {} leaves every knob at 0.
    float loBoost = 0, loCut = 0, loHz = 20, hiBoost = 0, hiBoostCurve = 0, hiBoostHz = 3000, hiCut = 0, hiCutHz = 5000;
};

double passiveDb (const PassiveSettings& s, double hz)
{
    // A new model is built for each call, so no setting of an earlier frequency or row can carry
    // over into this result.
    VarnelStructCPP model;
    initializeVarnel (&model);
    model.setLoCut (s.loCut);
    model.setLoBoost (s.loBoost);
    model.setLoFreq (s.loHz);
    model.setHiCut (s.hiCut);
    model.setHiCutFreq (s.hiCutHz);
    model.setHiBoost (s.hiBoost);
    model.setHiBoostCurve (s.hiBoostCurve);
    model.setHiBoostFreq (s.hiBoostHz);

    // The reference takes an angular frequency, hence the factor of two pi. The gain is worked out
    // before the model is freed, because it is read from the model's own network.
    const auto gain = qvtest::referenceResponse (model.network, juce::MathConstants<double>::twoPi * hz);
    freeVarnel (&model);
    return decibels (gain);
}

/** A digital section (0 off, else 1 or 2 equal stages) at 88.2 kHz, in dB. */
double sectionDb (bool highPass, double cutoff, int stages, double hz)
{
    // Returning here also keeps the cutoff of 0 Hz, which the rows use for a filter that is off,
    // from reaching the filter design.
    if (stages == 0)
        return 0.0;

    constexpr double rate = 88200.0;
    auto coefficients = highPass ? juce::dsp::IIR::Coefficients<double>::makeHighPass (rate, cutoff, 0.707)
                                 : juce::dsp::IIR::Coefficients<double>::makeLowPass (rate, cutoff, 0.707);
    // Equal stages in series multiply their gains, so their decibels add. With a Q of 0.707 one
    // stage is about 3 dB down at its cutoff, and two stages are about 6 dB down there.
    return stages * decibels (coefficients->getMagnitudeForFrequency (hz, rate));
}

/** Writes physical values as a host does from its audio thread: each host
    parameter stores its normalised value, which waits for the message thread. */
void writeAsHost (HRNqPluginInstance& processor, const std::vector<std::pair<int, float>>& values)
{
    for (auto [id, physical] : values)
    {
        // The parameter id doubles as the index into the processor's parameter list, so the two
        // must stay in the same order.
        auto* parameter = processor.getParameters()[id];

        // A choice is normalised by its position among the steps: with four steps, index 2 becomes
        // 2 / 3. Other parameters go through their own range, which may be skewed. The reference
        // cast throws std::bad_cast on a parameter of another type, so a wrong id ends the test
        // instead of being ignored.
        if (auto* choice = dynamic_cast<juce::QvDawParameterChoice*> (parameter))
            parameter->setValue (physical / (float) (choice->getNumSteps() - 1));
        else
            parameter->setValue ((float) dynamic_cast<juce::QvDawParameter&> (*parameter).getRange().convertTo0to1 (physical));
    }
}

/** What a chart shows: every curve (the total first, then the six bands) and
    where each band's handle sits. */
struct DrawnChart
{
    // Copies of the values, not pointers into the nodes, so a snapshot taken before a burst stays
    // as it was when the chart redraws.
    std::vector<std::vector<float>> curves;
    std::vector<juce::Rectangle<float>> handles;

    explicit DrawnChart (ChartPanel& panel)
    {
        auto& channel = *panel.getChannel();
        curves.emplace_back (channel.getCurve(), channel.getCurve() + chartWidth);

        for (auto& [band, node] : channel.partNodes)
        {
            curves.emplace_back (node->getCurve(), node->getCurve() + node->getCurveSize());
            handles.push_back (node->handle->bounds);
        }
    }

    // The comparison is exact, without a tolerance. That suits two snapshots of one chart, or two
    // charts that compute the same values with the same code.
    bool operator== (const DrawnChart& other) const { return curves == other.curves && handles == other.handles; }
};

struct ChartCurves : ::testing::Test
{
    // Must stay the first member: registry and channel are references obtained from it, and
    // members are initialised in the order of their declaration.
    qvtest::ChartWindow chart { qvtest::ChartWindow::Axes { chartWidth, 400 }, false };
    HRNqParamsManager& registry = chart.registry();
    ChannelGraphNode& channel = *chart.panel().getChannel();

    // Values are applied one at a time in list order, and parameters not listed keep what they
    // had. The tests read the curve directly after this call, without a refresh in between.
    void set (const std::vector<std::pair<int, float>>& values)
    {
        for (auto [id, value] : values)
            registry.setParamValue (nullptr, id, value);
    }

    // The band is named by its handle bit, and at() throws if the chart has no node for it. The
    // result points to the node's own curve data.
    const float* bandCurve (int band)   { return channel.partNodes.at (band)->getCurve(); }
};
} // namespace

//==============================================================================
TEST_F (ChartCurves, TotalIsHighPassTimesLowPassTimesThePassiveNetwork)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, float>> params;
        int hpfStages; double hpfHz; int lpfStages; double lpfHz;
        PassiveSettings passive;
    };

    // The rows build on one another, because params holds only what changes from the row before.
    // The last row, for example, does not name LO Hz or HI CUT kHz, so its expected values still
    // hold the 100 Hz and 10 kHz chosen earlier. Reordering or removing a row therefore means
    // checking the expected values of those after it.
    const std::vector<Row> rows {
        { "filters off, every knob at 0",
          { { hpfEngage, 0 }, { lpfEngage, 0 }, { loBoost, 0 }, { loCut, 0 }, { hiBoost, 0 }, { hiCut, 0 }, { hiBoostCurve, 0 } },
          0, 0, 0, 0, {} },
        { "HPF 12 dB/oct at 100 Hz, LPF 24 dB/oct at 5 kHz, LO BOOST 7 at 60 Hz, HI CUT 4 at 10 kHz",
          { { hpfEngage, 1 }, { hpfSlope, 0 }, { hpfFrequency, 100 }, { lpfEngage, 1 }, { lpfSlope, 1 }, { lpfFrequency, 5000 },
            { loBoost, 7 }, { loHz, 2 }, { hiCut, 4 }, { hiCutKHz, 1 } },
          1, 100, 2, 5000, { 7, 0, 60, 0, 0, 3000, 4, 10000 } },
        { "HPF 24 dB/oct at 250 Hz, LPF 12 dB/oct at 20 kHz, LO CUT 10 at 100 Hz, HI BOOST 8 curve 3 at 20 kHz",
          { { hpfEngage, 1 }, { hpfSlope, 1 }, { hpfFrequency, 250 }, { lpfEngage, 1 }, { lpfSlope, 0 }, { lpfFrequency, 20000 },
            { loBoost, 0 }, { loCut, 10 }, { loHz, 3 }, { hiCut, 0 }, { hiBoost, 8 }, { hiBoostCurve, 3 }, { hiBoostKHz, 8 } },
          2, 250, 1, 20000, { 0, 10, 100, 8, 3, 20000, 0, 10000 } },
        { "slope set with the filter off, HI BOOST at its top position",
          { { hpfEngage, 0 }, { hpfSlope, 1 }, { lpfEngage, 0 }, { lpfSlope, 1 }, { loCut, 0 }, { hiBoost, 5 },
            { hiBoostCurve, 10 }, { hiBoostKHz, 9 } },
          0, 0, 0, 0, { 0, 0, 100, 5, 10, 28000, 0, 10000 } },
    };

    set ({ { engage, 1 } });

    for (auto& row : rows)
    {
        set (row.params);

        for (auto column : probeColumns)
        {
            const auto hz = hzOfColumn (column);
            // Gains in series add in decibels, so the total is the plain sum of the three parts. A
            // filter that is off contributes 0 dB.
            const auto expected = sectionDb (true, row.hpfHz, row.hpfStages, hz) + sectionDb (false, row.lpfHz, row.lpfStages, hz)
                                + passiveDb (row.passive, hz);
            EXPECT_NEAR (channel.getCurve()[column], expected, 0.02) << row.name << ", column " << column << " (" << hz << " Hz)";
        }
    }
}

TEST_F (ChartCurves, AHostWritingManyParametersAtOnceGetsTheTotalOfItsLastValues)
{
    // Written as a host writes them from its audio thread: the values wait for
    // the message thread, and the chart takes all of them over in one go.
    const auto hostWrites = [this] (const std::vector<std::pair<int, float>>& values)
    {
        writeAsHost (chart.processor(), values);
    };

    set ({ { engage, 1 } });
    hostWrites ({ { hpfEngage, 1 }, { hpfSlope, 0 }, { hpfFrequency, 100 }, { lpfEngage, 1 }, { lpfSlope, 1 }, { lpfFrequency, 5000 },
                  { loBoost, 7 }, { loHz, 2 }, { hiCut, 4 }, { hiCutKHz, 1 } });
    // Written before the first batch has been delivered. Parameters in both batches must end at
    // the second value, such as LO BOOST 0 instead of 7, while those named only in the first, such
    // as HI CUT kHz, must survive.
    hostWrites ({ { hpfSlope, 1 }, { hpfFrequency, 250 }, { lpfSlope, 0 }, { lpfFrequency, 20000 }, { loBoost, 0 }, { loCut, 10 },
                  { loHz, 3 }, { hiCut, 0 }, { hiBoost, 8 }, { hiBoostCurve, 3.2f }, { hiBoostKHz, 8 } });
    juce::SharedResourcePointer<juce::QvMessageThreadHandOff>()->deliverAll();
    ASSERT_TRUE (qvtest::deliverPostedMessages());   // the curve is redrawn once after the delivery

    // The merged result of both batches: LO BOOST 0 and LO CUT 10 at 100 Hz, HI BOOST 8 with curve
    // 3.2 at 20 kHz, and HI CUT 0 with the 10 kHz left by the first batch.
    const PassiveSettings passive { 0, 10, 100, 8, 3.2f, 20000, 0, 10000 };

    for (auto column : probeColumns)
    {
        const auto hz = hzOfColumn (column);
        const auto expected = sectionDb (true, 250, 2, hz) + sectionDb (false, 20000, 1, hz) + passiveDb (passive, hz);
        EXPECT_NEAR (channel.getCurve()[column], expected, 0.02) << "column " << column << " (" << hz << " Hz)";
    }
}

TEST_F (ChartCurves, KnobValuesOutsideTheirTravelAreDrawnAtItsEnds)
{
    set ({ { engage, 1 }, { hpfEngage, 0 }, { lpfEngage, 0 }, { loHz, 1 }, { hiCutKHz, 0 } });
    const auto curveAt = [this] { return std::vector<float> (channel.getCurve(), channel.getCurve() + chartWidth); };

    // The registry limits its own values, so values beyond the travel reach the
    // chart only as they would from a host that bypasses it: straight to the node.
    set ({ { loBoost, 10 }, { hiCut, 0 } });
    const auto atTheEnds = curveAt();
    // Moves both knobs off their ends and proves that the curve followed. Without this step the
    // final comparison would pass even if the two direct calls below did nothing.
    set ({ { loBoost, 5 }, { hiCut, 5 } });
    ASSERT_NE (curveAt(), atTheEnds);
    // 14 must be drawn as 10 and -3 as 0, which gives exactly the curve stored in atTheEnds.
    channel.paramValueChanged (loBoost, 14.0f);
    channel.paramValueChanged (hiCut, -3.0f);
    EXPECT_EQ (curveAt(), atTheEnds);
}

TEST_F (ChartCurves, EachPassiveBandDrawsItsOwnContributionAndFollowsItsParameters)
{
    // With the filters off and every other knob at 0, a band's own curve is the
    // whole passive response, so it must equal the total curve.
    struct Row { const char* name; int band; std::vector<std::pair<int, float>> params; };

    const std::vector<Row> rows {
        { "LO BOOST 10 at 30 Hz", loBoostHandle, { { loBoost, 10 }, { loHz, 1 } } },
        { "LO BOOST 3 at 100 Hz", loBoostHandle, { { loBoost, 3 }, { loHz, 3 } } },
        { "LO CUT 6 at 60 Hz", loCutHandle, { { loCut, 6 }, { loHz, 2 } } },
        { "HI BOOST 9, curve 0, at 5 kHz", hiBoostHandle, { { hiBoost, 9 }, { hiBoostCurve, 0 }, { hiBoostKHz, 2 } } },
        { "HI BOOST 9, curve 10, at 16 kHz", hiBoostHandle, { { hiBoost, 9 }, { hiBoostCurve, 10 }, { hiBoostKHz, 7 } } },
        { "HI CUT 10 at 5 kHz", hiCutHandle, { { hiCut, 10 }, { hiCutKHz, 0 } } },
        { "HI CUT 2 at 20 kHz", hiCutHandle, { { hiCut, 2 }, { hiCutKHz, 2 } } },
    };

    set ({ { engage, 1 }, { hpfEngage, 0 }, { lpfEngage, 0 } });

    for (auto& row : rows)
    {
        // Clears the knobs of the previous row. One left up would show in the total but not in the
        // curve of the band under test, and the two would no longer agree.
        set ({ { loBoost, 0 }, { loCut, 0 }, { hiBoost, 0 }, { hiCut, 0 }, { hiBoostCurve, 0 } });
        set (row.params);

        // Guards against an empty success: two flat curves would agree in every column, so the
        // band must also reach more than 1 dB somewhere.
        auto largest = 0.0f;

        for (int column = 0; column < chartWidth; column += 10)
        {
            EXPECT_NEAR (bandCurve (row.band)[column], channel.getCurve()[column], 0.05) << row.name << ", column " << column;
            largest = juce::jmax (largest, std::abs (bandCurve (row.band)[column]));
        }

        EXPECT_GT (largest, 1.0f) << row.name << ": the band must show its boost or cut";
    }
}

TEST_F (ChartCurves, TheHighPassBandDrawsItsFilterAlone)
{
    // LO BOOST and HI CUT are turned fully up so that the total differs clearly from the filter. A
    // band curve that picked up any of the passive network would miss the expected values.
    set ({ { engage, 1 }, { hpfEngage, 1 }, { hpfSlope, 1 }, { hpfFrequency, 180 }, { loBoost, 10 }, { hiCut, 10 } });

    for (auto column : probeColumns)
        EXPECT_NEAR (bandCurve (hpfHandle)[column], sectionDb (true, 180, 2, hzOfColumn (column)), 0.02) << "column " << column;
}

TEST_F (ChartCurves, EngageOffFlattensTheTotalAndFadesItsLineOver250Ms)
{
    set ({ { engage, 1 }, { hpfEngage, 1 }, { hpfFrequency, 200 }, { loBoost, 8 }, { hiCut, 6 } });
    // 300 ms is longer than the 250 ms fade, so the line is at full opacity before the change to
    // be timed.
    chart.advanceFades (300);
    ASSERT_EQ (channel.line.value, 1.0f);
    ASSERT_GT (std::abs (channel.getCurve()[300]), 1.0f);

    set ({ { engage, 0 } });

    // The curve goes flat at once, before any fade time has passed. Only the opacity of the line
    // is animated.
    for (int column = 0; column < chartWidth; ++column)
        ASSERT_EQ (channel.getCurve()[column], 0.0f) << "column " << column;

    // {ms since the change, line opacity}
    const std::vector<std::pair<double, float>> fadeOut { { 0, 1.0f }, { 100, 0.88f }, { 125, 0.85f }, { 250, 0.7f }, { 400, 0.7f } };
    // Both fades are linear over a span of 0.3. Going out, 100 ms is 0.4 of the time, so 1 - 0.3 *
    // 0.4 = 0.88; coming in, 50 ms gives 0.7 + 0.3 * 0.2 = 0.76. After 250 ms the value holds.
    const std::vector<std::pair<double, float>> fadeIn { { 0, 0.7f }, { 50, 0.76f }, { 200, 0.94f }, { 250, 1.0f }, { 400, 1.0f } };

    auto elapsed = 0.0;

    for (auto [at, opacity] : fadeOut)
    {
        // The table holds times since the change, but the fades advance by steps, so only the
        // difference is passed: 0, 100, 25, 125 and 150 ms.
        chart.advanceFades (at - elapsed);
        elapsed = at;
        EXPECT_NEAR (channel.line.value, opacity, 0.005) << "off, " << at << " ms";
    }

    set ({ { engage, 1 } });
    EXPECT_GT (std::abs (channel.getCurve()[300]), 1.0f);
    elapsed = 0.0;

    for (auto [at, opacity] : fadeIn)
    {
        chart.advanceFades (at - elapsed);
        elapsed = at;
        EXPECT_NEAR (channel.line.value, opacity, 0.005) << "on, " << at << " ms";
    }
}

TEST_F (ChartCurves, TheTotalIsHighlightedWhileNoBandIsUnderTheMouse)
{
    struct Row { const char* name; float engaged; int overFilter; float fill, line; };

    // The fill depends on both states: 0.1 engaged, 0.05 bypassed, and 0 while a band is pointed
    // at. The line depends on engage alone. Rows with and without a band alternate, so the third
    // also checks that the fill and the paint order return once the mouse has left a band.
    const std::vector<Row> rows {
        { "engaged, no band", 1, noHandle, 0.1f, 1.0f },
        { "engaged, HI CUT pointed at", 1, hiCutHandle, 0.0f, 1.0f },
        { "bypassed, no band", 0, noHandle, 0.05f, 0.7f },
        { "bypassed, LO BOOST pointed at", 0, loBoostHandle, 0.0f, 0.7f },
    };

    for (auto& row : rows)
    {
        set ({ { engage, row.engaged } });
        registry.setNonAutomatableParamValue (nullptr, mouseOverFilter, row.overFilter);
        chart.advanceFades (300);
        EXPECT_NEAR (channel.fill.value, row.fill, 1e-4) << row.name;
        EXPECT_NEAR (channel.line.value, row.line, 1e-4) << row.name;

        if (row.overFilter != noHandle)
            EXPECT_EQ (channel.paintOrder.back(), row.overFilter) << row.name << ": the band pointed at is painted last";
        else
            EXPECT_EQ (channel.paintOrder, (std::vector<int> { 1, 2, 4, 8, 16, 32 })) << row.name;
    }
}

//==============================================================================
TEST (ChartRefresh, ValuesThatArriveTogetherAreDrawnOnceAtTheNextDisplayRefresh)
{
    // Bursts of values, each followed by the values the chart must show. A chart
    // that had the same values set one by one is the reference.
    using Values = std::vector<std::pair<int, float>>;
    // Some parameters change in several bursts and others in one. HPF frequency goes through 120
    // and 60 to 210, LO BOOST ends at 9 from the second burst, and HI BOOST kHz at 7, so a chart
    // that drew only the last burst would be wrong.
    const Values first { { hpfEngage, 1 }, { hpfFrequency, 120 }, { lpfEngage, 1 }, { lpfFrequency, 6000 }, { loBoost, 4 },
                         { loCut, 2 }, { loHz, 1 }, { hiBoost, 6 }, { hiBoostCurve, 5 }, { hiBoostKHz, 3 }, { hiCut, 2 }, { hiCutKHz, 1 } };
    const Values second { { hpfSlope, 0 }, { hpfFrequency, 60 }, { lpfFrequency, 9000 }, { loBoost, 9 }, { loHz, 3 },
                          { hiBoost, 2 }, { hiBoostKHz, 7 }, { hiCut, 7 } };
    const Values third { { hpfFrequency, 210 }, { lpfSlope, 0 }, { loCut, 6 }, { hiBoostCurve, 1 }, { hiCutKHz, 2 } };

    struct Row
    {
        const char* name;
        std::function<void (qvtest::ChartWindow&)> burst;
    };

    const auto deliver = [] { juce::SharedResourcePointer<juce::QvMessageThreadHandOff>()->deliverAll(); };

    const std::vector<Row> rows {
        { "three deliveries of host values between two refreshes", [&] (qvtest::ChartWindow& chart)
          {
              for (auto* values : { &first, &second, &third })
              {
                  writeAsHost (chart.processor(), *values);
                  deliver();
              }
          } },
        { "a batch of the registry (a snapshot recall, undo, paste)", [&] (qvtest::ChartWindow& chart)
          {
              auto& registry = chart.registry();
              // The command marks the start of the batch and bulkIdle its end. The values between
              // them go through the same registry call as single changes.
              registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkSnapshotRecall);

              for (auto* values : { &first, &second, &third })
                  for (auto [id, value] : *values)
                      registry.setParamValue (nullptr, id, value);

              registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
          } },
    };

    for (auto& row : rows)
    {
        qvtest::ChartWindow chart { qvtest::ChartWindow::Axes { chartWidth, 400 } };    // on the desktop
        qvtest::ChartWindow reference { qvtest::ChartWindow::Axes { chartWidth, 400 }, false };
        chart.registry().setParamValue (nullptr, engage, 1.0f);

        // Taken just before the burst, so the comparison after it shows whether the burst itself
        // drew anything.
        const DrawnChart before (chart.panel());
        row.burst (chart);
        EXPECT_TRUE (DrawnChart (chart.panel()) == before) << row.name << ": nothing is drawn between two refreshes";

        // The reference gets the registry's values one at a time.
        for (int id = 0; id < numParams; ++id)
            if (id != snapshot)
                reference.registry().setParamValue (nullptr, id, chart.registry().getParamValue (id));

        chart.displayRefresh();
        EXPECT_TRUE (DrawnChart (chart.panel()) == DrawnChart (reference.panel())) << row.name << ": the refresh draws the last values";
        EXPECT_FALSE (chart.panel().root.isRefreshWaiting()) << row.name;
    }
}

TEST (ChartRefresh, AHiddenChartShowsTheHostsLastValuesWhenItIsShown)
{
    qvtest::EditorHarness window;       // the analyser, and with it the chart, is off
    // Size and axes must equal those of the editor's chart, since the curves are compared column
    // by column and a column stands for the same frequency only if both match.
    qvtest::ChartWindow reference { qvtest::ChartWindow::Axes { 1332, 197, { 10.0f, 35000.0f }, { -20.0f, 20.0f } }, false };
    auto& panel = window.editor().chartView.chartPanel;

    const std::vector<std::pair<int, float>> values { { engage, 1 }, { hpfEngage, 1 }, { hpfFrequency, 150 }, { loBoost, 8 },
                                                      { loHz, 2 }, { hiCut, 5 }, { hiCutKHz, 0 }, { lpfEngage, 1 }, { lpfFrequency, 4000 } };
    // The values arrive while the chart is hidden. It is switched on only after the reference has
    // been set.
    writeAsHost (window.processor(), values);
    juce::SharedResourcePointer<juce::QvMessageThreadHandOff>()->deliverAll();

    for (int id = 0; id < numParams; ++id)
        if (id != snapshot)
            reference.registry().setParamValue (nullptr, id, window.registry().getParamValue (id));

    window.setValue (analyserOnOff, true);
    // These sizes are asserted, not expected, because the comparison below reads 1332 values from
    // each curve.
    ASSERT_EQ (panel.getWidth(), 1332);
    ASSERT_EQ (panel.getHeight(), 197);

    const auto drawsReference = [&]
    {
        auto& channel = *panel.getChannel();
        auto& expected = *reference.panel().getChannel();
        return std::equal (channel.getCurve(), channel.getCurve() + 1332, expected.getCurve());
    };

    // The redraw comes through the message loop, so the loop is run until the curves agree or the
    // time limit is reached.
    EXPECT_TRUE (qvtest::pumpUntil (drawsReference, 2000));
    EXPECT_FALSE (panel.root.isRefreshWaiting());
}

//==============================================================================
namespace
{
/** What the chart's window shows: the root painted over an opaque ground, as over the analyser. */
juce::Image paintedChart (juce::Component& root)
{
    juce::Image picture (juce::Image::ARGB, root.getWidth(), root.getHeight(), true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::black);
    root.paintEntireComponent (g, false);
    return picture;
}

/** Paints the root again over picture inside area alone, as a window's peer repaints what was asked. */
void repaintInto (juce::Image& picture, juce::Component& root, const juce::RectangleList<int>& area)
{
    juce::Graphics g (picture);
    g.reduceClipRegion (area);
    // Only the clipped area is cleared and painted again. Clearing first matters because
    // translucent fills and lines would otherwise build up over the old ones. Pixels outside the
    // area keep the old picture, so a repaint area that is too small leaves stale pixels for the
    // comparison to find.
    g.fillAll (juce::Colours::black);
    root.paintEntireComponent (g, false);
}
} // namespace

TEST (ChartPicture, WhatAValueChangeRepaintsShowsTheChartBuiltWithThatValue)
{
    // A chart repaints only where a changed value moved a curve or a disc; the
    // picture it then shows must be that of a chart built with the new value.
    using Values = std::vector<std::pair<int, float>>;
    const Values settings { { engage, 1 }, { hpfEngage, 1 }, { hpfFrequency, 90 }, { hpfSlope, 1 }, { lpfEngage, 1 },
                            { lpfFrequency, 9000 }, { loBoost, 2 }, { loCut, 1 }, { loHz, 1 }, { hiBoost, 3 }, { hiBoostCurve, 4 },
                            { hiBoostKHz, 4 }, { hiCut, 2 }, { hiCutKHz, 1 } };

    struct Row
    {
        const char* name;
        int id;
        float value;
        int hovered;    // band bit under the mouse, noHandle for none, -1: the mouse is not over the window
    };

    // Each id here must also appear in settings, because the starting value is looked up there and
    // the result of the search is used without a check for a missing entry.
    const Row rows[] = {
        { "LO BOOST up, the mouse away from the window", loBoost, 7.3f, -1 },
        { "LO BOOST up, the mouse over the chart", loBoost, 7.3f, noHandle },
        { "LO BOOST to 0, its band hovered", loBoost, 0.0f, loBoostHandle },
        { "LO BOOST to 10, its band hovered", loBoost, 10.0f, loBoostHandle },
        { "LO BOOST up, LO CUT hovered", loBoost, 6.1f, loCutHandle },
        { "LO Hz, LO BOOST hovered", loHz, 3.0f, loBoostHandle },
        { "HI BOOST, its band hovered", hiBoost, 8.5f, hiBoostHandle },
        { "HI CUT, the mouse over the chart", hiCut, 9.0f, noHandle },
        { "HPF FREQUENCY, its band hovered", hpfFrequency, 210.0f, hpfHandle },
        { "LPF FREQUENCY, its band hovered", lpfFrequency, 1500.0f, lpfHandle },
        { "ENGAGE off, the mouse over the chart", engage, 0.0f, noHandle },
    };

    for (const auto& row : rows)
    {
        const auto prepare = [&] (qvtest::ChartWindow& chart, float value)
        {
            for (auto [id, v] : settings)
                chart.registry().setParamValue (nullptr, id, v);

            chart.registry().setParamValue (nullptr, row.id, value);

            if (row.hovered >= 0)
            {
                chart.registry().setNonAutomatableParamValue (nullptr, mouseOverEditor, true);
                chart.registry().setNonAutomatableParamValue (nullptr, mouseOverFilter, row.hovered);
            }

            // Lets the fades of hover and engage finish, so that neither picture is taken halfway
            // through one.
            chart.advanceFades (300.0);
        };

        qvtest::ChartWindow chart { qvtest::ChartWindow::Axes { chartWidth, 400 }, false };
        // The chart starts from the value in settings, for example LO BOOST 2, and moves to the
        // row's value, such as 7.3, only once its first picture has been painted.
        prepare (chart, std::find_if (settings.begin(), settings.end(), [&] (auto& s) { return s.first == row.id; })->second);

        auto& root = chart.panel().root;
        auto picture = paintedChart (root);
        auto& repaints = qvtest::RepaintRecorder::attachTo (root);
        // Discards what has been recorded so far, so that the area taken later comes from the
        // value change and the fades and messages that follow it.
        repaints.takeArea();

        chart.registry().setParamValue (nullptr, row.id, row.value);
        chart.advanceFades (300.0);
        // Must come before the area is taken, or the repaints caused by the new text would be
        // missing from it.
        ASSERT_TRUE (qvtest::deliverPostedMessages());     // the value boxes' text
        repaintInto (picture, root, repaints.takeArea());

        // Built from scratch: every curve and disc recomputed from the registry.
        qvtest::ChartWindow reference { qvtest::ChartWindow::Axes { chartWidth, 400 }, false };
        prepare (reference, row.value);
        reference.panel().root.resized();

        EXPECT_TRUE (qvtest::samePixels (picture, paintedChart (reference.panel().root))) << row.name;
    }
}
