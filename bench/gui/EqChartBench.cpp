// The EQ chart on a 1332-pixel-wide window: recomputing and repainting it after
// one parameter change, and one step of a handle drag from the mouse event to
// the repainted chart. At the end each figure is also given as a ratio to one
// opaque fill of an image of the chart's size, measured in the same run, since
// absolute times move by a third between the states of the machine. Needs an X
// display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv_eq_chart_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "QvBenchMain.h"

#include "ChartWindow.h"
#include "UiDriver.h"
#include "XErrorHandler.h"

#include <iostream>

namespace
{
const qvtest::ChartWindow::Axes windowAxes { 1332, 262, { 10.0f, 35000.0f }, { -20.0f, 20.0f } };

void paintChart (qvtest::ChartWindow& chart, juce::Image& canvas)
{
    juce::Graphics g (canvas);
    chart.window().paintEntireComponent (g, true);
    benchmark::DoNotOptimize (canvas.getPixelData());
}

/** The baseline: one opaque fill of an image of the chart's size. */
void opaqueFill (benchmark::State& state)
{
    juce::Image canvas (juce::Image::RGB, windowAxes.width, windowAxes.height, true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::darkgrey);
        benchmark::DoNotOptimize (canvas.getPixelData());
    }
}

/** A front-panel knob turned over its whole range in 100 steps (the total and
    the band's curve recomputed), then the whole chart painted as the window's
    peer paints it. */
void parameterChangeAndRepaint (benchmark::State& state)
{
    const auto id = (int) state.range (0);
    qvtest::ChartWindow chart (windowAxes, false);
    auto& registry = chart.registry();
    registry.setParamValue (nullptr, ParamData::hpfEngage, 1.0f);
    registry.setParamValue (nullptr, ParamData::lpfEngage, 1.0f);
    juce::Image canvas (juce::Image::RGB, windowAxes.width, windowAxes.height, true);
    paintChart (chart, canvas);
    const auto lowest = ParamData::paramMinimum[id], highest = ParamData::paramMaximum[id];
    int step = 0;

    for (auto _ : state)
    {
        step = (step + 1) % 101;
        registry.setParamValue (nullptr, id, lowest + (highest - lowest) * (float) step / 100.0f);
        paintChart (chart, canvas);
    }
}

/** One mouse move of a held HI BOOST disc (through the window's peer): the drag
    message, the three parameters, every curve that follows them, and the
    repaint of the chart. */
void handleDragStep (benchmark::State& state)
{
    qvtest::ChartWindow chart (windowAxes);
    chart.registry().setParamValue (nullptr, ParamData::hiBoost, 5.0f);
    auto& panel = chart.panel();
    qvtest::UiDriver ui (panel);
    juce::Image canvas (juce::Image::RGB, windowAxes.width, windowAxes.height, true);

    const auto& handle = chart.handle (ParamData::hiBoostHandle);
    const auto start = handle.bounds.getCentre() - handle.hitOffset;
    ui.press (panel, start);
    float offset = 0.0f, direction = -1.0f;

    for (auto _ : state)
    {
        offset += direction;

        if (std::abs (offset) > 200.0f)
            direction = -direction;

        ui.drag (panel, start.translated (offset, offset * 0.25f));
        paintChart (chart, canvas);
    }

    ui.release (panel, start.translated (offset, offset * 0.25f));
}
/** The console output, then each figure as a ratio to the opaque fill (medians
    when repetitions are asked for). */
class RatioReporter : public qvbench::SummaryReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto fill = time ("opaqueFill");

        if (fill <= 0.0)
            return;

        std::cout << "\nratios to one opaque fill of the chart's area (" << fill << " ms):\n";

        for (const auto& [name, what] : { std::pair { "parameterChangeAndRepaint/1", "LO BOOST changed, chart repainted" },
                                          { "parameterChangeAndRepaint/10", "HPF FREQUENCY changed, chart repainted" },
                                          { "handleDragStep", "one drag step of the HI BOOST disc" } })
            if (time (name) > 0.0)
                std::cout << "  " << what << ": " << time (name) / fill << "x\n";
    }
};
} // namespace

BENCHMARK (opaqueFill)->Unit (benchmark::kMillisecond);

// LO BOOST (a passive band) and HPF FREQUENCY (a digital filter).
BENCHMARK (parameterChangeAndRepaint)->Arg (ParamData::loBoost)->Arg (ParamData::hpfFrequency)->Unit (benchmark::kMillisecond);
BENCHMARK (handleDragStep)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    qvtest::installQuietXErrorHandler();
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
