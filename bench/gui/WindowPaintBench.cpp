// Painting the plug-in window once its artwork is cached, one step of a knob drag
// from the mouse event to the repainted screen, the message thread's load while a
// host automates the parameters, its load while an open window has nothing new
// to show, and how often the analyser's worker wakes with the window shown or
// hidden. Absolute times move by a third between the states of the machine,
// so the summary at the end gives each figure as a ratio to one opaque fill of an
// image of the window's size, measured in the same run. Needs an X display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" qv_window_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "QvBenchMain.h"

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "UiDriver.h"
#include "XErrorHandler.h"

#include <sys/resource.h>
#include <iostream>
#include <thread>

namespace
{
/** Width and height of the window at a scale given in percent, with every panel closed. */
juce::Point<int> windowSizeAt (int scalePercent)
{
    qvtest::EditorHarness window (false);
    window.setValue (ParamData::scaleFactor, (double) scalePercent / 100.0);
    return { window.editor().getWidth(), window.editor().getHeight() };
}

/** The baseline: one opaque fill of an image of the window's size. */
void opaqueFill (benchmark::State& state)
{
    const auto size = windowSizeAt ((int) state.range (0));
    juce::Image canvas (juce::Image::RGB, size.x, size.y, true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::darkgrey);
        benchmark::DoNotOptimize (canvas.getPixelData());
    }
}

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

/** The THD knob turned by a host to a new value each time and drawn again where
    it stands in the window: the picture of the knob is made anew for each value. */
void thdKnobTurn (benchmark::State& state)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    auto& knob = window.frontPanel().thdFader;
    const auto area = editor.getLocalArea (&knob, knob.getLocalBounds());
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image canvas (juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * scale),
                        juce::roundToInt ((float) editor.getHeight() * scale), true);
    int step = 0;

    for (auto _ : state)
    {
        step = (step + 1) % 101;

        // As the registry hands a host's value to the knob at a display refresh.
        knob.paramValueChanged (knob.paramId, (float) (knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * step / 100.0));

        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
    }
}

/** CPU time the calling thread has used, in milliseconds. */
double threadCpuMs()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
         + (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

/** Runs the message loop for the given time, as a host's run loop does, and
    reports the share of one core the message thread used meanwhile, in percent. */
double messageThreadShare (int milliseconds)
{
    const auto cpuBefore = threadCpuMs();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    qvtest::runMessageLoopFor (milliseconds);
    return 100.0 * (threadCpuMs() - cpuBefore) / (juce::Time::getMillisecondCounterHiRes() - wallBefore);
}

enum AutomatedParameters { everyParameter, onlyLoBoost };

/** The open window on the desktop while another thread, as a host's audio thread
    would, writes a value to every parameter every 5 ms: with everyParameter a
    new value to each, the snapshot selector included (so most deliveries also
    recall a whole snapshot); with onlyLoBoost a new value to LO BOOST and the
    same values as before to all the others. The second argument opens the
    analyser panel (1), and with it the EQ chart over the analyser view, or
    leaves it closed (0). The figure is the share of one core the message thread
    spends taking the values over and following them on screen. */
void hostAutomatesEveryParameter (benchmark::State& state)
{
    const auto automated = (AutomatedParameters) state.range (0);
    qvtest::EditorHarness window;
    auto& processor = window.processor();
    window.setValue (ParamData::analyserOnOff, state.range (1) != 0);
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
                {
                    const auto moves = automated == everyParameter || parameter->getParameterIndex() == ParamData::loBoost;
                    parameter->setValue (moves ? random.nextFloat() : 0.5f);
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

        int refreshes = 0;
        juce::VBlankAttachment counter (&window.editor(), [&refreshes] { ++refreshes; });
        state.counters["core %"] = messageThreadShare (2000);
        state.counters["refreshes/s"] = refreshes / 2.0;

        writing = false;
        host.join();
    }
}

/** A host's audio thread: plays blocks of silence or noise through the processor
    in real time until stopped. */
class RealTimePlayer
{
public:
    enum Signal { silence, noise };

    RealTimePlayer (HRNqPluginInstance& processor, double sampleRate, int blockSize, Signal signal)
        : thread ([this, &processor, sampleRate, blockSize, signal]
          {
              juce::AudioBuffer<float> block (2, blockSize);
              juce::MidiBuffer midi;
              juce::Random random (1);
              const auto blockMs = 1000.0 * blockSize / sampleRate;
              auto due = juce::Time::getMillisecondCounterHiRes();

              while (playing)
              {
                  block.clear();

                  if (signal == noise)
                      for (int c = 0; c < 2; ++c)
                          for (int i = 0; i < blockSize; ++i)
                              block.setSample (c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

                  processor.processBlock (block, midi);
                  due += blockMs;
                  const auto wait = due - juce::Time::getMillisecondCounterHiRes();

                  if (wait > 0.0)
                      std::this_thread::sleep_for (std::chrono::microseconds ((int) (wait * 1000.0)));
              }
          })
    {
    }

    ~RealTimePlayer()   { stop(); }

    void stop()
    {
        playing = false;

        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool> playing { true };
    std::thread thread;
};

/** The open window on the desktop with nothing new to show: no unit, no host
    changes, no mouse; with the analyser on, a host thread plays silence through
    the processor in real time. The figure is the message thread's share of one
    core over 5 seconds. */
void windowAtRest (benchmark::State& state)
{
    const auto analyserOn = state.range (0) != 0;
    qvtest::EditorHarness window;
    auto& processor = window.processor();
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    processor.prepareToPlay (sampleRate, blockSize);
    window.setValue (ParamData::analyserOnOff, analyserOn);

    RealTimePlayer host (processor, sampleRate, blockSize, RealTimePlayer::silence);

    // Lets the window finish what opening it started (artwork, the first frames).
    qvtest::pumpMessages (1000);

    for (auto _ : state)
        state.counters["core %"] = messageThreadShare (5000);

    host.stop();
    processor.releaseResources();
}

/** The baseline of a window at rest: an empty component on the desktop, whose
    message thread runs only the framework's own timers (the display refresh,
    the pointer's polling) and the hand-off of a processor's host parameters. */
void emptyWindowAtRest (benchmark::State& state)
{
    HRNqPluginInstance processor;
    juce::Component window;
    window.setBounds (0, 0, 1332, 262);
    window.setOpaque (true);
    window.addToDesktop (0);
    window.setVisible (true);
    qvtest::pumpUntil ([&] { return window.isShowing(); }, 2000);
    qvtest::pumpMessages (1000);

    for (auto _ : state)
        state.counters["core %"] = messageThreadShare (5000);

    window.removeFromDesktop();
}

enum HostWindow { noWindow, windowHiddenByHost, windowShown };

/** The analyser on and a host thread playing noise in real time in blocks of
    the given size, so the spectra move at every refresh, with the window as a
    host may leave it: never opened, opened and then hidden as some hosts close
    it (their own window unmapped, the plug-in's window kept in it), or on
    screen. */
class PlayingAnalyser
{
public:
    static constexpr double sampleRate = 48000.0;

    PlayingAnalyser (HostWindow hostWindow, int blockSize)
    {
        // The host's window holds the plug-in window, as a host on Linux holds it.
        host.setBounds (0, 0, 1400, 900);
        host.addToDesktop (0);
        host.setVisible (true);

        window.processor().prepareToPlay (sampleRate, blockSize);
        window.setValue (ParamData::analyserOnOff, true);

        if (hostWindow == noWindow)
            window.closeWindow();
        else
        {
            window.editor().addToDesktop (0, host.getWindowHandle());
            window.editor().setVisible (true);
        }

        audio = std::make_unique<RealTimePlayer> (window.processor(), sampleRate, blockSize, RealTimePlayer::noise);

        // Lets the window finish what opening it started, and notice a hidden host window.
        qvtest::pumpMessages (1000);

        if (hostWindow == windowHiddenByHost)
        {
            host.setVisible (false);
            qvtest::pumpMessages (1000);
        }
    }

    ~PlayingAnalyser()
    {
        audio.reset();
        window.closeWindow();
        window.processor().releaseResources();
    }

    juce::QvFftProcessor& engine()  { return window.processor().getFftProcessor(); }

private:
    juce::Component host;
    qvtest::EditorHarness window { false };
    std::unique_ptr<RealTimePlayer> audio;
};

/** The message thread's share of one core over 5 seconds while the analyser
    plays in blocks of 512 (see PlayingAnalyser). */
void analyserPlaying (benchmark::State& state)
{
    PlayingAnalyser playing ((HostWindow) state.range (0), 512);

    for (auto _ : state)
        state.counters["core %"] = messageThreadShare (5000);
}

/** The analyser's worker wake-ups a second over 5 seconds while the analyser
    plays in blocks of the second argument's size (see PlayingAnalyser), beside
    the hops due a second. A hidden window's worker rests one second of audio
    after the window last asked for a frame, which the 2 seconds before the
    measurement leave room for. */
void analyserWorkerWakeUps (benchmark::State& state)
{
    PlayingAnalyser playing ((HostWindow) state.range (0), (int) state.range (1));
    qvtest::pumpMessages (2000);

    for (auto _ : state)
    {
        const auto before = playing.engine().getNumWorkerWakeUps();
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        qvtest::runMessageLoopFor (5000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

        state.counters["wake-ups/s"] = (double) (playing.engine().getNumWorkerWakeUps() - before) / seconds;
        state.counters["hops due/s"] = PlayingAnalyser::sampleRate / playing.engine().getHopSize();
    }
}

/** The console output, then every figure as a ratio to the opaque fill of the
    same scale (medians when repetitions are asked for). */
class RatioReporter : public qvbench::SummaryReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto fill1 = time ("opaqueFill/100"), fill2 = time ("opaqueFill/200");

        if (fill1 <= 0.0)
            return;

        std::cout << "\nratios to one opaque fill of the window (" << fill1 << " ms at scale 1, " << fill2 << " ms at scale 2):\n";

        if (time ("wholeWindowPaint/100") > 0.0)
            std::cout << "  whole window at scale 1: " << time ("wholeWindowPaint/100") / fill1 << "x\n";

        if (time ("wholeWindowPaint/200") > 0.0 && fill2 > 0.0)
            std::cout << "  whole window at scale 2: " << time ("wholeWindowPaint/200") / fill2 << "x\n";

        if (time ("knobDragStep") > 0.0)
            std::cout << "  one knob drag step: " << time ("knobDragStep") * 1.0e-3 / fill1 << "x\n";

        // A load as the number of baseline fills the same CPU time would buy each second.
        const auto fillsPerSecond = [fill1] (double corePercent) { return corePercent * 10.0 / fill1; };

        for (const auto& [name, what] : { std::pair { "hostAutomatesEveryParameter/0/0", "host automating every parameter, panel closed" },
                                          { "hostAutomatesEveryParameter/0/1", "host automating every parameter, panel open" },
                                          { "hostAutomatesEveryParameter/1/0", "host automating LO BOOST alone, panel closed" },
                                          { "hostAutomatesEveryParameter/1/1", "host automating LO BOOST alone, panel open" },
                                          { "emptyWindowAtRest", "empty window at rest (baseline)" },
                                          { "windowAtRest/0", "window at rest, analyser off" },
                                          { "windowAtRest/1", "window at rest, analyser on, silence" },
                                          { "analyserPlaying/0", "analyser on, noise playing, no window" },
                                          { "analyserPlaying/1", "analyser on, noise playing, window hidden by its host" },
                                          { "analyserPlaying/2", "analyser on, noise playing, window shown" } })
        {
            if (counters.count (name) != 0)
                std::cout << "  " << what << ": " << counter (name, "core %") << " % of a core = "
                          << fillsPerSecond (counter (name, "core %")) << " scale-1 fills a second\n";
        }

        for (const auto* automated : { "0", "1" })
        {
            const auto closed = counter (std::string ("hostAutomatesEveryParameter/") + automated + "/0", "core %");
            const auto open = counter (std::string ("hostAutomatesEveryParameter/") + automated + "/1", "core %");

            if (closed > 0.0 && open > 0.0)
                std::cout << "  " << (automated[0] == '0' ? "every parameter" : "LO BOOST alone")
                          << ", panel open over closed: " << open / closed << "x\n";
        }

        for (const auto& [name, what] : { std::pair { "analyserWorkerWakeUps/1/64", "window hidden by its host, blocks of 64" },
                                          { "analyserWorkerWakeUps/1/1024", "window hidden by its host, blocks of 1024" },
                                          { "analyserWorkerWakeUps/2/64", "window shown, blocks of 64" },
                                          { "analyserWorkerWakeUps/2/1024", "window shown, blocks of 1024" } })
        {
            if (counters.count (name) != 0)
                std::cout << "  analyser worker, " << what << ": " << counter (name, "wake-ups/s")
                          << " wake-ups a second (" << counter (name, "hops due/s") << " hops due)\n";
        }

        if (counter ("emptyWindowAtRest", "core %") > 0.0)
            for (const auto* name : { "windowAtRest/0", "windowAtRest/1" })
                if (counters.count (name) != 0)
                    std::cout << "  " << name << " over the empty window: "
                              << counter (name, "core %") / counter ("emptyWindowAtRest", "core %") << "x\n";
    }
};
} // namespace

BENCHMARK (opaqueFill)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeWindowPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (knobDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (thdKnobTurn)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (hostAutomatesEveryParameter)->ArgsProduct ({ { everyParameter, onlyLoBoost }, { 0, 1 } })->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (emptyWindowAtRest)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (windowAtRest)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (analyserPlaying)->Arg (noWindow)->Arg (windowHiddenByHost)->Arg (windowShown)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (analyserWorkerWakeUps)->ArgsProduct ({ { windowHiddenByHost, windowShown }, { 64, 1024 } })->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    qvtest::installQuietXErrorHandler();
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
