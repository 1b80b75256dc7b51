// Cost of the analyser engine at 48 kHz with two stereo buffer sets (input and
// output), blocks of 512, against a bare juce::dsp::FFT
// performFrequencyOnlyForwardTransform (non-negative bins) of the same size:
//
// - the worker thread's CPU time per hop with a frame computed, per hop
//   without one and per idle look at the queue, read from the kernel's
//   counters of the real "QV FFT thread";
// - the audio thread's analyser work per block: the two set copies and the
//   queue push, with the worker draining;
// - the processor's whole callback with the analyser on and off.
//
// At the end the ratios are printed, with the share of one core the whole
// engine takes at 60 frames a second and FFT 8192.
//
//   qv_analysis_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                     --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "QvBenchMain.h"

#include "core/HRNqPluginInstance.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    struct Consumer : juce::QvFftFrameConsumer
    {
        explicit Consumer (juce::QvFftProcessor& e) : QvFftFrameConsumer (e)
        {
            chartHeight = 300.0f;
            floorY = 340.0f;
        }

        void prepareToDraw (int, int, int curves) override { curveActive.resize ((size_t) curves, false); }
    };

    void fillNoise (juce::AudioBuffer<float>& buffer)
    {
        juce::Random random (3);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
    }

    void runMessageLoopUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** CPU time in ns the thread "QV FFT thread" has used, from /proc. */
    class WorkerClock
    {
    public:
        WorkerClock()
        {
            // A new thread names itself once it runs: look again for a while.
            for (int attempt = 0; attempt < 100 && path.empty(); ++attempt)
            {
                for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
                    if (task.getChildFile ("comm").loadFileAsString().trim() == "QV FFT thread")
                        path = task.getChildFile ("schedstat").getFullPathName().toStdString();

                if (path.empty())
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        bool isValid() const    { return ! path.empty(); }

        double nanoseconds() const
        {
            std::ifstream file (path);
            double ns = 0;
            file >> ns;
            return ns;
        }

    private:
        std::string path;
    };

    /** An engine with its worker running, as with an open window. */
    struct RunningEngine
    {
        explicit RunningEngine (int fftSize)
        {
            juce::QvFftBufferSetLayout layout;
            layout.sampleRate = (int) sampleRate;
            layout.blockSize = blockSize;
            layout.appendLayout (true, 2, true);
            layout.appendLayout (false, 2, true);
            engine.prepareBufferSets (layout, sampleRate);
            engine.setFftSize (fftSize);

            consumer = std::make_unique<Consumer> (engine);
            engine.attachFftPathBuilder (consumer.get());
            engine.setAnalyserEnabled (true);
            runMessageLoopUntil ([this] { engine.acknowledgeGuiPause(); return ! engine.isPauseRequested(); });

            sets.assign (2, juce::AudioBuffer<float> (2, blockSize));

            for (auto& set : sets)
                fillNoise (set);
        }

        ~RunningEngine()
        {
            consumer.reset();
        }

        void pushHop()
        {
            for (int done = 0; done < engine.getHopSize(); done += blockSize)
                engine.pushBuffersToFifo (sets, blockSize);
        }

        void waitUntilDrained()
        {
            while (engine.getNumQueuedSamples() >= engine.getHopSize())
                std::this_thread::yield();
        }

        juce::QvFftProcessor engine;
        std::unique_ptr<Consumer> consumer;
        std::vector<juce::AudioBuffer<float>> sets;
    };

    void runWorker (benchmark::State& state, bool takeFrames)
    {
        RunningEngine running (state.range (0));
        auto& engine = running.engine;
        WorkerClock clock;

        if (! clock.isValid() || ! engine.isWorkerRunning())
        {
            state.SkipWithError ("the worker thread is not running");
            return;
        }

        // Leave the frame published by the first hop untaken: no further
        // frame is computed unless one is taken.
        running.pushHop();
        running.waitUntilDrained();

        for (auto _ : state)
        {
            const auto before = clock.nanoseconds();

            if (takeFrames)
            {
                engine.takePublishedFrame();
                running.pushHop();

                while (engine.getNumQueuedSamples() >= engine.getHopSize() || ! engine.takePublishedFrame())
                    std::this_thread::yield();
            }
            else
            {
                running.pushHop();
                running.waitUntilDrained();
            }

            state.SetIterationTime ((clock.nanoseconds() - before) * 1.0e-9);
        }
    }
}

//==============================================================================
/** The baseline: the framework's magnitude transform of one channel. */
static void BM_BareFft (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (size)));
    juce::AudioBuffer<float> input (1, size);
    fillNoise (input);
    std::vector<float> data ((size_t) (2 * size));

    for (auto _ : state)
    {
        std::copy (input.getReadPointer (0), input.getReadPointer (0) + size, data.begin());
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BareFft)->Arg (2048)->Arg (8192);

/** Worker CPU per hop that ends in a frame (two stereo sets, four transforms). */
static void BM_WorkerHopWithFrame (benchmark::State& state)   { runWorker (state, true); }
BENCHMARK (BM_WorkerHopWithFrame)->Arg (2048)->Arg (8192)->UseManualTime()->Iterations (400);

/** Worker CPU per hop that only moves samples into the rings. */
static void BM_WorkerHopOnly (benchmark::State& state)        { runWorker (state, false); }
BENCHMARK (BM_WorkerHopOnly)->Arg (2048)->Arg (8192)->UseManualTime()->Iterations (400);

/** Worker CPU per look at an empty queue (every 10 ms while idle). */
static void BM_WorkerIdlePoll (benchmark::State& state)
{
    RunningEngine running (2048);
    WorkerClock clock;
    constexpr int periodMs = 100;

    for (auto _ : state)
    {
        const auto before = clock.nanoseconds();
        std::this_thread::sleep_for (std::chrono::milliseconds (periodMs));
        state.SetIterationTime ((clock.nanoseconds() - before) * 1.0e-9 / (periodMs / 10));
    }
}
BENCHMARK (BM_WorkerIdlePoll)->UseManualTime()->Iterations (10);

/** The audio thread's analyser work per block: the input and output copies
    the processor makes and the push into the queue, while the worker drains. */
static void BM_AnalyserIntake (benchmark::State& state)
{
    RunningEngine running (2048);
    juce::AudioBuffer<float> block (2, blockSize);
    fillNoise (block);

    for (auto _ : state)
    {
        const auto start = Clock::now();

        for (auto& set : running.sets)
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::copy (set.getWritePointer (c), block.getReadPointer (c), blockSize);

        running.engine.pushBuffersToFifo (running.sets, blockSize);
        state.SetIterationTime (secondsSince (start));
        running.waitUntilDrained();
    }
}
BENCHMARK (BM_AnalyserIntake)->UseManualTime()->Iterations (2000);

/** The processor's callback per block with both filters at 24 dB/oct and THD
    50 %, the analyser on (argument 1, window open, worker draining) or off (0). */
static void BM_Callback (benchmark::State& state)
{
    const auto analyserOn = state.range (0) != 0;
    HRNqPluginInstance processor;
    auto& registry = processor.getParamsManager();

    for (auto [id, value] : { std::pair { ParamData::thd, 50.0f }, { ParamData::hpfFrequency, 80.0f },
                              { ParamData::lpfFrequency, 12000.0f }, { ParamData::hpfEngage, 1.0f },
                              { ParamData::lpfEngage, 1.0f }, { ParamData::hpfSlope, 1.0f }, { ParamData::lpfSlope, 1.0f } })
        registry.setParamValue (nullptr, id, value);

    processor.prepareToPlay (sampleRate, blockSize);
    auto& engine = processor.getFftProcessor();
    Consumer consumer (engine);
    engine.attachFftPathBuilder (&consumer);
    engine.setAnalyserEnabled (analyserOn);
    runMessageLoopUntil ([&] { engine.acknowledgeGuiPause(); return ! engine.isPauseRequested(); });

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillNoise (input);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        const auto start = Clock::now();
        processor.processBlock (buffer, midi);
        state.SetIterationTime (secondsSince (start));

        if (analyserOn)
            while (engine.getNumQueuedSamples() >= engine.getHopSize())
                std::this_thread::yield();
    }

    engine.attachFftPathBuilder (nullptr);
}
BENCHMARK (BM_Callback)->Arg (0)->Arg (1)->UseManualTime()->Iterations (2000);

//==============================================================================
namespace
{
    /** The console output, then the ratios (medians when repetitions are asked for). */
    class RatioReporter : public qvbench::SummaryReporter
    {
    public:
        void Finalize() override
        {
            ConsoleReporter::Finalize();

            std::cout << "\nratios to BM_BareFft of the same size:\n";

            for (const auto* size : { "2048", "8192" })
            {
                const auto bare = time (std::string ("BM_BareFft/") + size);
                const auto withFrame = time (std::string ("BM_WorkerHopWithFrame/") + size);
                const auto hopOnly = time (std::string ("BM_WorkerHopOnly/") + size);

                if (bare <= 0.0)
                    continue;

                std::cout << "  FFT " << size << ": bare " << bare << " ns; worker hop with frame " << withFrame / bare
                          << "x, hop only " << hopOnly / bare << "x, frame alone " << (withFrame - hopOnly) / bare
                          << "x; analyser intake per block " << time ("BM_AnalyserIntake") / bare << "x\n";
            }

            const auto off = time ("BM_Callback/0");
            const auto on = time ("BM_Callback/1");

            if (off > 0.0)
                std::cout << "callback with the analyser on / off: " << on / off << "x\n";

            // 60 frames a second at FFT 8192, hop 4096, blocks of 512, 48 kHz,
            // and the idle worker's 100 looks a second.
            const auto frame = time ("BM_WorkerHopWithFrame/8192") - time ("BM_WorkerHopOnly/8192");
            const auto hop = time ("BM_WorkerHopOnly/8192");
            const auto intake = time ("BM_AnalyserIntake");
            const auto nsPerSecond = 60.0 * frame + (sampleRate / 4096.0) * hop + 100.0 * time ("BM_WorkerIdlePoll")
                                   + (sampleRate / blockSize) * intake;
            std::cout << "whole engine at 60 frames/s, FFT 8192: " << nsPerSecond * 1.0e-7 << " % of one core\n";
        }

    };
}

int main (int argc, char** argv)
{
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
