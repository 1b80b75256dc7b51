#pragma once

#include <qv_meters/qv_meters.h>

#include "MessageLoop.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace qvtest
{
/** Stands in for the chart builder: 0 dB on row 0, rowsPerDb rows per dB
    downwards to -90 dB, the floor 20 rows below that. Records the engine's
    calls. */
struct TestFrameConsumer : juce::QvFftFrameConsumer
{
    explicit TestFrameConsumer (juce::QvFftProcessor& e, float height = 900.0f)
        : QvFftFrameConsumer (e)
    {
        chartY = 0.0f;
        chartHeight = height;
        bottomDb = -90.0f;
        topDb = 0.0f;
        floorY = height + 20.0f;
    }

    void prepareToDraw (int rate, int size, int curves) override
    {
        ++prepareCount;
        sampleRate = rate;
        fftSize = size;
        numCurves = curves;
        curveActive.resize ((size_t) curves, false);
    }

    float rowsPerDb() const     { return chartHeight / 90.0f; }
    float dbOfRow (float row) const { return -row / rowsPerDb(); }

    int prepareCount = 0;
    int sampleRate = 0;
    int fftSize = 0;
    int numCurves = 0;
};

/** A sample value for (set, channel, running sample index). */
using Signal = std::function<float (int set, int channel, long index)>;

/** A sine of the given amplitude centred on FFT bin `bin`. */
inline Signal binSine (double amplitude, int bin, int fftSize)
{
    return [=] (int, int, long i)
    {
        return (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * bin * (double) i / fftSize));
    };
}

/**
    An engine with two buffer sets, driven as the plug-in drives it: this
    thread queues blocks as the audio thread does, pumps the message loop for
    the engine's timer and acts as the analyser view's refresh pump.
*/
struct EngineRig
{
    EngineRig (int inChannels = 2, int outChannels = 2, int blockSize = 512, double rate = 48000.0,
               bool inputActive = true, bool outputActive = true)
    {
        prepare (inChannels, outChannels, blockSize, rate, inputActive, outputActive);
    }

    ~EngineRig()
    {
        consumer.reset();
    }

    /** What the processor's prepareToPlay does. */
    void prepare (int inChannels, int outChannels, int newBlockSize, double rate, bool inputActive, bool outputActive)
    {
        juce::QvFftBufferSetLayout layout;
        layout.sampleRate = (int) rate;
        layout.blockSize = newBlockSize;
        layout.appendLayout (true, inChannels, inputActive);
        layout.appendLayout (false, outChannels, outputActive);
        engine.prepareBufferSets (layout, rate);

        blockSize = newBlockSize;
        sets.clear();
        sets.emplace_back (inChannels, blockSize);
        sets.emplace_back (outChannels, blockSize);
    }

    /** Opens the "window" and switches the analyser on; waits until it runs. */
    bool start()
    {
        consumer = std::make_unique<TestFrameConsumer> (engine);
        engine.attachFftPathBuilder (consumer.get());
        engine.setAnalyserEnabled (true);
        return settle() && engine.isWorkerRunning();
    }

    /** One display refresh of the pump: true when a new frame was taken. */
    bool refresh()
    {
        return ! engine.acknowledgeGuiPause() && engine.takePublishedFrame();
    }

    /** Pumps until no reconfiguration is pending. */
    bool settle()
    {
        return pumpUntil ([this] { engine.acknowledgeGuiPause(); return ! engine.isPauseRequested(); }, 5000);
    }

    bool waitForFrame()                 { return pumpUntil ([this] { return refresh(); }, 5000); }

    /** Waits until the worker has consumed every complete hop. */
    bool drain()
    {
        return pumpUntil ([this] { return engine.getNumQueuedSamples() < engine.getHopSize(); }, 5000);
    }

    /** Queues numSamples samples of the signal, in blocks of the prepared size. */
    void push (const Signal& signal, int numSamples)
    {
        while (numSamples > 0)
        {
            const auto n = juce::jmin (numSamples, blockSize);

            for (int s = 0; s < (int) sets.size(); ++s)
                for (int c = 0; c < sets[(size_t) s].getNumChannels(); ++c)
                    for (int i = 0; i < n; ++i)
                        sets[(size_t) s].setSample (c, i, signal (s, c, position + i));

            engine.pushBuffersToFifo (sets, n);
            position += n;
            numSamples -= n;
        }
    }

    /** A frame computed from FFT-size samples of the signal only: queues one
        frame's worth, drops the frame published meanwhile, then waits for the
        frame of the next hop. */
    bool freshFrame (const Signal& signal)
    {
        push (signal, engine.getFftSize());

        if (! drain())
            return false;

        refresh();
        push (signal, engine.getHopSize());
        return waitForFrame();
    }

    /** The combined screen rows of one set in the frame the pump holds. */
    const float* rows (int set)         { return engine.getGuiFrame()[(size_t) set].getReadPointer (0); }

    juce::QvFftProcessor engine;
    std::unique_ptr<TestFrameConsumer> consumer;
    std::vector<juce::AudioBuffer<float>> sets;
    int blockSize = 0;
    long position = 0;
};
//==============================================================================
/**
    A host's audio thread for an EngineRig: queues blocks of the prepared size
    of a signal, paced in real time at the engine's rate, until it is destroyed.
    While it runs, nothing else may push into the rig.
*/
class RealTimeFeed
{
public:
    RealTimeFeed (EngineRig& rig, Signal signal)
        : thread ([this, &rig, signal]
          {
              const auto blockMs = 1000.0 * rig.blockSize / rig.engine.getSampleRate();
              auto due = juce::Time::getMillisecondCounterHiRes();

              while (feeding)
              {
                  rig.push (signal, rig.blockSize);
                  samplesFed += rig.blockSize;
                  due += blockMs;
                  const auto wait = due - juce::Time::getMillisecondCounterHiRes();

                  if (wait > 0.0)
                      std::this_thread::sleep_for (std::chrono::microseconds ((int) (wait * 1000.0)));
              }
          })
    {
    }

    ~RealTimeFeed()
    {
        feeding = false;
        thread.join();
    }

    /** Seconds of audio queued so far. */
    double secondsFed (const EngineRig& rig) const  { return (double) samplesFed.load() / rig.engine.getSampleRate(); }

private:
    std::atomic<bool> feeding { true };
    std::atomic<long> samplesFed { 0 };
    std::thread thread;
};

//==============================================================================
/** What happened to the plots of one test. */
struct PlotLedger
{
    std::atomic<int> made { 0 }, deleted { 0 }, prepared { 0 }, recalculated { 0 };
    std::atomic<bool> deletedOffMessageThread { false }, workedOffWorker { false };
};

/** A correction of offsetDb on the first `points` bins (every bin when 0). */
struct OffsetPlot : juce::QvFilterSpectralPlot
{
    OffsetPlot (PlotLedger& l, float db, int points = 0) : ledger (l), offsetDb (db), maxPoints (points)
    {
        ++ledger.made;
    }

    ~OffsetPlot() override
    {
        ++ledger.deleted;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            ledger.deletedOffMessageThread = true;
    }

    int ploterInit (double, int fftSize, std::vector<juce::MemoryBlock>& mags, std::vector<juce::MemoryBlock>& freqs) override
    {
        noteThread();
        ++ledger.prepared;
        const auto points = maxPoints > 0 ? maxPoints : fftSize;

        for (auto* blocks : { &mags, &freqs })
            for (auto& block : *blocks)
                block.setSize ((size_t) points * sizeof (float), true);

        return points;
    }

    void recalculatePlotGraph (std::vector<juce::MemoryBlock>& mags, std::vector<juce::MemoryBlock>&) override
    {
        noteThread();
        ++ledger.recalculated;

        for (auto& block : mags)
            juce::FloatVectorOperations::fill (static_cast<float*> (block.getData()), offsetDb,
                                               (int) (block.getSize() / sizeof (float)));
    }

    void noteThread()
    {
        auto* thread = juce::Thread::getCurrentThread();

        if (thread == nullptr || thread->getThreadName() != "QV FFT thread")
            ledger.workedOffWorker = true;
    }

    PlotLedger& ledger;
    std::atomic<float> offsetDb;
    int maxPoints;
};

inline std::unique_ptr<OffsetPlot> attachedPlot (PlotLedger& ledger, juce::QvFftProcessor& engine, float db, int points = 0)
{
    auto plot = std::make_unique<OffsetPlot> (ledger, db, points);
    plot->fftProcessor = &engine;
    plot->plotIndex = 0;
    return plot;
}

} // namespace qvtest
