// One display refresh of the analyser view: the published frame taken from the
// engine, the curves built from it and the view painted where the refresh asked
// for it, as its peer paints, for a 1332 x 400 view at FFT 8192 (resolution 10);
// and, as the yardstick, one opaque fill of an image of that size. Needs an X
// display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv_analyser_view_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "QvBenchMain.h"

#include "MessageLoop.h"
#include "XErrorHandler.h"
#include "core/HRNqPluginInstance.h"
#include "gui/analyser/VHRNq_FftAnalyserView.h"

#include <thread>

namespace
{
void analyserRefresh (benchmark::State& state)
{
    HRNqPluginInstance processor;
    auto& registry = processor.getParamsManager();
    auto& engine = processor.getFftProcessor();
    processor.prepareToPlay (48000.0, 512);
    registry.setNonAutomatableParamValue (nullptr, ParamData::analyserResolution, 10);
    registry.setNonAutomatableParamValue (nullptr, ParamData::analyserOnOff, true);

    VHRNq_FftAnalyserView view (processor, registry);
    view.setBounds (0, 0, 1332, 400);
    qvtest::pumpUntil ([&] { view.refreshFromEngine(); return ! engine.isPauseRequested() && engine.isWorkerRunning(); }, 5000);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random noise (3);
    juce::Image canvas (juce::Image::RGB, view.getWidth(), view.getHeight(), true);

    const auto playHop = [&]
    {
        // Pink-ish music stand-in: two tones over noise, a hop at a time.
        for (int b = 0; b < engine.getHopSize() / 512; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, 0.3f * std::sin (0.02f * (float) i) + 0.05f * (noise.nextFloat() - 0.5f));

            processor.processBlock (block, midi);
        }
    };

    // Curves with something on them, and the picture made once, before the timing starts.
    for (int i = 0; i < 30; ++i)
    {
        playHop();
        qvtest::pumpMessages (20);
        view.refreshFromEngine();
    }

    {
        juce::Graphics g (canvas);
        view.paintEntireComponent (g, true);
    }

    int taken = 0, refreshes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        playHop();
        qvtest::pumpUntil ([&] { return engine.getNumQueuedSamples() < engine.getHopSize(); }, 1000);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));    // the worker publishes the hop's frame
        state.ResumeTiming();

        // The peer paints what the refresh asked it to repaint.
        taken += view.refreshFromEngine() ? 1 : 0;
        juce::Graphics g (canvas);

        if (g.reduceClipRegion (view.getRefreshArea()))
            view.paintEntireComponent (g, true);

        ++refreshes;
    }

    state.counters["frames taken"] = benchmark::Counter ((double) taken / juce::jmax (1, refreshes));
}

/** The yardstick, measured in the same run: one opaque fill of an image the
    size of the view, the least a refresh that paints the whole view can cost. */
void opaqueFill (benchmark::State& state)
{
    juce::Image canvas (juce::Image::RGB, 1332, 400, true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xff0f0a0f));
        benchmark::DoNotOptimize (canvas.getPixelData());
    }
}
} // namespace

BENCHMARK (analyserRefresh)->Unit (benchmark::kMicrosecond)->Iterations (300);
BENCHMARK (opaqueFill)->Unit (benchmark::kMicrosecond)->Iterations (300);

namespace
{
    /** The console output, then the refresh as a multiple of the opaque fill. */
    class RatioReporter : public qvbench::SummaryReporter
    {
    public:
        void Finalize() override
        {
            ConsoleReporter::Finalize();
            const auto refresh = time ("analyserRefresh");
            const auto fill = time ("opaqueFill");

            if (refresh > 0.0 && fill > 0.0)
                std::cout << "\none refresh: " << refresh / 1000.0 << " ms = " << refresh / fill << " x one opaque fill of the view ("
                          << fill / 1000.0 << " ms)\n";
        }
    };
}

int main (int argc, char** argv)
{
    qvtest::installQuietXErrorHandler();
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}

