// Painting the plug-in window once its artwork is cached, and one step of a knob
// drag from the mouse event to the repainted screen. Needs an X display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv_window_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "QvBenchMain.h"

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "UiDriver.h"
#include "XErrorHandler.h"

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
} // namespace

BENCHMARK (wholeWindowPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (knobDragStep)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    qvtest::installQuietXErrorHandler();
    benchmark::ConsoleReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
