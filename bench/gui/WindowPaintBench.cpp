// Painting the plug-in window once its artwork is cached, one step of a knob drag
// from the mouse event to the repainted screen, and the message thread's load
// while a host automates every parameter. Needs an X display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv_window_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "QvBenchMain.h"

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "UiDriver.h"
#include "XErrorHandler.h"

#include <sys/resource.h>
#include <thread>

namespace
{
/** The whole window rendered into an image of its size, as the window's peer renders it. */
void wholeWindowPaint (benchmark::State& state)
{
    qvtest::EditorHarness window (false);
    window.setValue (ParamData::scaleFactor, (double) state.range (0) / 100.0);

    auto& editor = window.editor();
    juce::Image canvas (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);

    {
        juce::Graphics warmUp (canvas);
        editor.paintEntireComponent (warmUp, true);
    }

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelData());
    }

    state.SetLabel ((juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight()) + " pixels").toStdString());
}

/** One mouse move of a held encoder (through the window's peer, as the system
    delivers it) and the repaint of the knob's area of the window, rendered as the
    peer renders it; the copy to the screen is left out. */
void knobDragStep (benchmark::State& state)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    auto& knob = window.frontPanel().loBoostKnob;
    qvtest::UiDriver ui (editor);

    const auto area = editor.getLocalArea (&knob, knob.getLocalBounds());
    juce::Image canvas (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    const auto centre = qvtest::UiDriver::centreOf (knob);
    ui.press (knob, centre);
    float offset = 0.0f, direction = -1.0f;

    for (auto _ : state)
    {
        offset += direction;

        if (std::abs (offset) > 200.0f)
            direction = -direction;

        ui.drag (knob, centre.translated (0.0f, offset));

        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
    }

    ui.release (knob, centre.translated (0.0f, offset));
}
/** CPU time the calling thread has used, in milliseconds. */
double threadCpuMs()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
         + (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

/** The open window on the desktop while another thread, as a host's audio thread
    would, writes a new value to every parameter but the snapshot selector every
    5 ms: the share of one core the message thread spends taking the values over
    and following them on screen. */
void hostAutomatesEveryParameter (benchmark::State& state)
{
    qvtest::EditorHarness window;
    auto& processor = window.processor();
    qvtest::pumpMessages (200);

    for (auto _ : state)
    {
        std::atomic<bool> writing { true };
        std::thread host ([&]
        {
            juce::Random random (7);

            while (writing)
            {
                for (auto* parameter : processor.getParameters())
                    if (dynamic_cast<juce::QvSnapshotParameter*> (parameter) == nullptr)
                        parameter->setValue (random.nextFloat());

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

        const auto cpuBefore = threadCpuMs();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        qvtest::pumpMessages (2000);
        const auto share = (threadCpuMs() - cpuBefore) / (juce::Time::getMillisecondCounterHiRes() - wallBefore);

        writing = false;
        host.join();
        state.counters["core %"] = 100.0 * share;
    }
}
} // namespace

BENCHMARK (wholeWindowPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (knobDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (hostAutomatesEveryParameter)->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    qvtest::installQuietXErrorHandler();
    benchmark::ConsoleReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
