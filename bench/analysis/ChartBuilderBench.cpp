// Cost of the analyser's drawing on the message thread, per display refresh:
// the chart builder turning one frame of screen rows (two curves, input and
// output) into its two closed paths, with the fall rule and a tilt.
//
// - BM_ChartDraw/fft/width: one draw of both curves; the frame is a noisy
//   spectrum that changes from refresh to refresh, the clock advances 1/120 s.
// - BM_ChartRemap/fft/width: rebuilding the bin points after a resize or a new
//   FFT size (once per change, not per refresh).
//
// At the end: the draw at FFT 8192 on a 1,600-pixel chart and its share of one
// core at a 120 Hz refresh.
//
//   qv_chart_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "QvBenchMain.h"

#include <qv_meters/qv_meters.h>

#include <iostream>

namespace
{
    /** A builder laid out as the analyser view lays it out, on an engine that
        only serves as its owner. */
    struct Chart
    {
        Chart (int fftSize, float width)
        {
            builder.setFrequencyRange (10.0f, 35000.0f);
            builder.setLevelRange (-90.0f, 0.0f);
            builder.setTilt (1.5f);
            builder.chartWidth = width;
            builder.chartHeight = 300.0f;
            builder.updateBounds();
            builder.prepareToDraw (48000, fftSize, 2);
            builder.curveActive.assign (2, true);

            // Two frames of a falling noisy spectrum, so the curves keep moving.
            juce::Random random (7);

            for (auto* frame : { &frameA, &frameB })
                for (int c = 0; c < 2; ++c)
                {
                    frame->emplace_back (1, 2 * fftSize);
                    auto* rows = frame->back().getWritePointer (0);

                    for (int k = 0; k < 2 * fftSize; ++k)
                        rows[k] = 60.0f + 150.0f * (float) k / (float) fftSize + 40.0f * random.nextFloat();
                }
        }

        double nowMs = 0.0;
        juce::QvFftProcessor engine;
        juce::QvFftChartBuilder builder { engine, [this] { return nowMs; } };
        juce::QvFftChartBuilder::Frame frameA, frameB;
    };
}

static void BM_ChartDraw (benchmark::State& state)
{
    Chart chart ((int) state.range (0), (float) state.range (1));
    bool a = true;

    for (auto _ : state)
    {
        chart.nowMs += 1000.0 / 120.0;
        chart.builder.drawFunction (a ? chart.frameA : chart.frameB);
        a = ! a;
        benchmark::DoNotOptimize (chart.builder.paths[0]);
    }
}
BENCHMARK (BM_ChartDraw)->Args ({ 2048, 1000 })->Args ({ 8192, 1600 })->Args ({ 65536, 1600 })
                        ->Unit (benchmark::kMicrosecond);

static void BM_ChartRemap (benchmark::State& state)
{
    Chart chart ((int) state.range (0), (float) state.range (1));

    for (auto _ : state)
    {
        chart.builder.remapBinPointsXs();
        benchmark::DoNotOptimize (chart.builder.binCounts.data());
    }
}
BENCHMARK (BM_ChartRemap)->Args ({ 8192, 1600 })->Args ({ 65536, 1600 })->Unit (benchmark::kMicrosecond);

//==============================================================================
namespace
{
    class DrawShareReporter : public qvbench::SummaryReporter
    {
    public:
        void Finalize() override
        {
            ConsoleReporter::Finalize();
            const auto drawUs = time ("BM_ChartDraw/8192/1600");

            if (drawUs > 0.0)
                std::cout << "\ndraw at FFT 8192, 1600 px: " << drawUs << " us (target 200 us); at 120 Hz "
                          << drawUs * 120.0 * 1.0e-4 << " % of one core\n";
        }
    };
}

int main (int argc, char** argv)
{
    DrawShareReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
