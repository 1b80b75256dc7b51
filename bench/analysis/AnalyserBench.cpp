// Cost of the analyser engine with two stereo buffer sets (input and output) at
// 48 kHz, blocks of 512. The worker's CPU time comes from the kernel's counters
// of the real "QV FFT thread".
//
// - BM_BareFft/N: the baseline, juce::dsp::FFT performFrequencyOnlyForwardTransform
//   of N points (non-negative bins).
// - BM_WorkerHop/N/rings/frames: the worker draining many queued hops in one go;
//   the time is its CPU per hop. frames 1 takes every frame it publishes
//   (counter: frames per hop), frames 0 none.
// - BM_Engine/N/rings: one second in real time, this thread queueing a block
//   every 10.7 ms as an audio thread does and taking a frame at each of 60
//   refreshes as the analyser view does; the time is the worker's CPU in that
//   second (wake-ups included), i.e. its share of one core. Counters: frames
//   per second, the audio thread's push per block (ns).
// - BM_Callback: the processor's whole callback per block in real time, both
//   filters at 24 dB/oct and THD 50 %, with the analyser on and frames taken;
//   a second processor with the analyser off runs the same blocks in
//   alternation (counters: its time per block, and the on/off ratio).
//
// At the end: the worker's cost per frame and the audio thread's push per block
// as ratios to the bare transform, the callback's on/off ratio, and the whole
// engine's share of one core at 60 frames a second and FFT 8192.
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

    /** Starts the analyser with an open "window" and waits until it runs. */
    void startAnalyser (juce::QvFftProcessor& engine, Consumer& consumer)
    {
        engine.attachFftPathBuilder (&consumer);
        engine.setAnalyserEnabled (true);

        for (int i = 0; i < 1000 && engine.isPauseRequested(); ++i)
        {
            engine.acknowledgeGuiPause();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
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

    /** One second of real time: a block every 512 samples, a refresh 60 times a
        second. Returns the blocks and frames seen. */
    struct RealTimeSecond
    {
        template <typename Block, typename Refresh>
        RealTimeSecond (Block&& block, Refresh&& refresh)
        {
            const auto start = Clock::now();
            const auto blockPeriod = std::chrono::duration<double> (blockSize / sampleRate);
            const auto refreshPeriod = std::chrono::duration<double> (1.0 / 60.0);
            auto nextBlock = start;
            auto nextRefresh = start;

            while (Clock::now() - start < std::chrono::seconds (1))
            {
                if (nextBlock <= nextRefresh)
                {
                    std::this_thread::sleep_until (nextBlock);
                    block();
                    ++blocks;
                    nextBlock += std::chrono::duration_cast<Clock::duration> (blockPeriod);
                }
                else
                {
                    std::this_thread::sleep_until (nextRefresh);
                    frames += refresh() ? 1 : 0;
                    nextRefresh += std::chrono::duration_cast<Clock::duration> (refreshPeriod);
                }
            }
        }

        int blocks = 0;
        int frames = 0;
    };

    double nanosecondsOf (const std::function<void()>& work)
    {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double, std::nano> (Clock::now() - start).count();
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

namespace
{
    /** An engine with its worker running on two stereo sets of noise, as with an open window. */
    struct RunningEngine
    {
        RunningEngine (int fftSize, int rings, int largestBlock)
        {
            juce::QvFftBufferSetLayout layout;
            layout.sampleRate = (int) sampleRate;
            layout.blockSize = largestBlock;
            layout.appendLayout (true, 2, true);
            layout.appendLayout (false, 2, true);
            engine.setFftSize (fftSize);
            engine.setNumRings (rings);
            engine.prepareBufferSets (layout, sampleRate);
            startAnalyser (engine, consumer);
            clock = std::make_unique<WorkerClock>();

            for (auto& set : sets)
                fillNoise (set);
        }

        ~RunningEngine()
        {
            engine.attachFftPathBuilder (nullptr);
        }

        bool isRunning() const    { return clock->isValid() && engine.isWorkerRunning(); }

        juce::QvFftProcessor engine;
        Consumer consumer { engine };
        std::unique_ptr<WorkerClock> clock;
        std::vector<juce::AudioBuffer<float>> sets { 2, juce::AudioBuffer<float> (2, blockSize) };
    };
}

/** The worker's CPU per hop, draining 64 queued blocks at a time. */
static void BM_WorkerHop (benchmark::State& state)
{
    constexpr int blocksPerRound = 64;
    const auto takeFrames = state.range (2) != 0;
    RunningEngine running ((int) state.range (0), (int) state.range (1), blocksPerRound * blockSize);
    auto& engine = running.engine;

    if (! running.isRunning())
    {
        state.SkipWithError ("the worker thread is not running");
        return;
    }

    const auto hopsPerRound = blocksPerRound * blockSize / engine.getHopSize();
    double frames = 0.0;

    for (auto _ : state)
    {
        const auto before = running.clock->nanoseconds();

        for (int b = 0; b < blocksPerRound; ++b)
            engine.pushBuffersToFifo (running.sets, blockSize);

        while (engine.getNumQueuedSamples() >= engine.getHopSize())
            if (takeFrames && engine.takePublishedFrame())
                ++frames;
            else
                std::this_thread::yield();

        frames += takeFrames && engine.takePublishedFrame() ? 1 : 0;
        state.SetIterationTime ((running.clock->nanoseconds() - before) * 1.0e-9 / hopsPerRound);
    }

    state.counters["frames/hop"] = frames / (double) (state.iterations() * hopsPerRound);
}
BENCHMARK (BM_WorkerHop)->Args ({ 2048, 2, 0 })->Args ({ 2048, 2, 1 })->Args ({ 8192, 2, 0 })->Args ({ 8192, 2, 1 })
                        ->UseManualTime()->Iterations (30);

/** One second of real time: the worker's share of one core as the time, and
    the audio thread's push per block. */
static void BM_Engine (benchmark::State& state)
{
    RunningEngine running ((int) state.range (0), (int) state.range (1), blockSize);
    auto& engine = running.engine;

    if (! running.isRunning())
    {
        state.SkipWithError ("the worker thread is not running");
        return;
    }

    double pushNs = 0.0, frames = 0.0, blocks = 0.0;

    for (auto _ : state)
    {
        const auto before = running.clock->nanoseconds();

        RealTimeSecond second ([&] { pushNs += nanosecondsOf ([&] { engine.pushBuffersToFifo (running.sets, blockSize); }); },
                               [&] { return ! engine.acknowledgeGuiPause() && engine.takePublishedFrame(); });

        state.SetIterationTime ((running.clock->nanoseconds() - before) * 1.0e-9);
        frames += second.frames;
        blocks += second.blocks;
    }

    state.counters["frames/s"] = frames / (double) state.iterations();
    state.counters["push ns"] = pushNs / blocks;
}
BENCHMARK (BM_Engine)->Args ({ 2048, 2 })->Args ({ 8192, 2 })->Args ({ 8192, 16 })
                     ->UseManualTime()->Iterations (2)->Unit (benchmark::kMillisecond);

namespace
{
    /** A processor with both filters at 24 dB/oct and THD 50 %, its analyser on
        with an open "window" or off. */
    struct BusyProcessor
    {
        explicit BusyProcessor (bool analyserOn)
        {
            auto& registry = processor.getParamsManager();

            for (auto [id, value] : { std::pair { ParamData::thd, 50.0f }, { ParamData::hpfFrequency, 80.0f },
                                      { ParamData::lpfFrequency, 12000.0f }, { ParamData::hpfEngage, 1.0f },
                                      { ParamData::lpfEngage, 1.0f }, { ParamData::hpfSlope, 1.0f },
                                      { ParamData::lpfSlope, 1.0f } })
                registry.setParamValue (nullptr, id, value);

            processor.prepareToPlay (sampleRate, blockSize);
            auto& engine = processor.getFftProcessor();
            engine.attachFftPathBuilder (&consumer);
            engine.setAnalyserEnabled (analyserOn);

            while (engine.isPauseRequested())
            {
                engine.acknowledgeGuiPause();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            }

            fillNoise (input);
        }

        ~BusyProcessor()
        {
            processor.getFftProcessor().attachFftPathBuilder (nullptr);
        }

        double process()
        {
            buffer.makeCopyOf (input, true);
            return nanosecondsOf ([this] { processor.processBlock (buffer, midi); });
        }

        HRNqPluginInstance processor;
        Consumer consumer { processor.getFftProcessor() };
        juce::AudioBuffer<float> input { 2, blockSize }, buffer { 2, blockSize };
        juce::MidiBuffer midi;
    };
}

/** The processor's callback per block in real time with the analyser on (the
    time) and, for the same blocks in alternation, off (counter "off ns"). */
static void BM_Callback (benchmark::State& state)
{
    BusyProcessor on (true), off (false);
    auto& engine = on.processor.getFftProcessor();
    double onNs = 0.0, offNs = 0.0, blocks = 0.0;

    for (auto _ : state)
    {
        double secondOnNs = 0.0;

        RealTimeSecond second ([&]
                               {
                                   const auto onFirst = ((int) blocks & 1) == 0;

                                   if (onFirst)
                                       secondOnNs += on.process();

                                   offNs += off.process();

                                   if (! onFirst)
                                       secondOnNs += on.process();

                                   blocks += 1.0;
                               },
                               [&] { return ! engine.acknowledgeGuiPause() && engine.takePublishedFrame(); });

        onNs += secondOnNs;
        state.SetIterationTime (secondOnNs / second.blocks * 1.0e-9);
    }

    state.counters["off ns"] = offNs / blocks;
    state.counters["on/off"] = onNs / offNs;
}
BENCHMARK (BM_Callback)->UseManualTime()->Iterations (3);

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

            // A frame's cost: the worker's extra CPU per hop when frames are
            // taken, over the frames per hop.
            for (const auto* size : { "2048", "8192" })
            {
                const auto bare = time (std::string ("BM_BareFft/") + size);
                const auto hop = std::string ("BM_WorkerHop/") + size + "/2/";
                const auto frameNs = (time (hop + "1") - time (hop + "0")) / counter (hop + "1", "frames/hop");
                const auto pushNs = counter (std::string ("BM_Engine/") + size + "/2", "push ns");

                if (bare > 0.0)
                    std::cout << "  FFT " << size << ": bare " << bare << " ns; worker per frame " << frameNs
                              << " ns = " << frameNs / bare << "x, per hop without frame " << time (hop + "0") / bare
                              << "x; audio thread push per block " << pushNs << " ns = " << pushNs / bare << "x\n";
            }

            if (time ("BM_Callback") > 0.0)
                std::cout << "callback with the analyser on / off: " << counter ("BM_Callback", "on/off") << "x\n";

            // 16 rings give FFT 8192 a hop of 512, so the pump takes a frame at every refresh.
            const auto engine = std::string ("BM_Engine/8192/16");
            const auto workerShare = time (engine) * 1.0e-3;
            const auto audioShare = counter (engine, "push ns") * (sampleRate / blockSize) * 1.0e-9;
            std::cout << "whole engine in real time at " << counter (engine, "frames/s") << " frames/s, FFT 8192: "
                      << (workerShare + audioShare) * 100.0 << " % of one core\n";
        }
    };
}

int main (int argc, char** argv)
{
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
