// Cost of the processor's audio callback per stereo sample frame at 48 kHz,
// block 512, and of a bare cascade of the same number of framework
// state-variable stages on the same data. At the end each case is printed as a
// ratio to that cascade.
//
//   qv_dsp_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "QvBenchMain.h"

#include "core/HRNqPluginInstance.h"

#include <juce_dsp/juce_dsp.h>

#include <iostream>
#include <map>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numChannels = 2;

    using Eq = VHRN_DspEq<float>;

    /** Noise of the given peak level (1e-39 puts every sample in the denormal range). */
    juce::AudioBuffer<float> makeInput (float peak = 1.0f)
    {
        juce::Random random (42);
        juce::AudioBuffer<float> b (numChannels, blockSize);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < blockSize; ++i)
                b.setSample (c, i, 2.0f * peak * (random.nextFloat() - 0.5f));

        return b;
    }

    void copyInput (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& input)
    {
        for (int c = 0; c < numChannels; ++c)
            buffer.copyFrom (c, 0, input, c, 0, blockSize);
    }

    /** A whole processor with THD and the filter states set through its registry. */
    struct AudioPath
    {
        AudioPath (double thdPercent, int filterState)
        {
            auto& registry = processor.getParamsManager();
            registry.setParamValue (nullptr, ParamData::thd, (float) thdPercent);
            registry.setParamValue (nullptr, ParamData::hpfFrequency, 80.0f);
            registry.setParamValue (nullptr, ParamData::lpfFrequency, 12000.0f);

            for (auto [engageId, slopeId] : { std::pair { ParamData::hpfEngage, ParamData::hpfSlope },
                                              std::pair { ParamData::lpfEngage, ParamData::lpfSlope } })
            {
                registry.setParamValue (nullptr, engageId, filterState == Eq::stateOff ? 0.0f : 1.0f);
                registry.setParamValue (nullptr, slopeId, filterState == Eq::state12dB ? 0.0f : 1.0f);
            }

            processor.prepareToPlay (sampleRate, blockSize);

            juce::AudioBuffer<float> silence (numChannels, blockSize);

            for (int i = 0; i < 20; ++i)
            {
                silence.clear();
                process (silence);
            }
        }

        /** Writes new cutoffs straight into the filter bank, as the filter manager does. */
        void setFilters (double hpfCutoff, double lpfCutoff, int state)
        {
            auto& bank = processor.getDspManager().getFilterBank();
            bank.setTargetCutoff (Eq::FilterId::hpf, hpfCutoff);
            bank.setTargetState (Eq::FilterId::hpf, state);
            bank.setTargetCutoff (Eq::FilterId::lpf, lpfCutoff);
            bank.setTargetState (Eq::FilterId::lpf, state);
            bank.publishChanges();
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            processor.processBlock (buffer, midi);
        }

        HRNqPluginInstance processor;
        juce::MidiBuffer midi;
    };

    void runAudioPath (benchmark::State& state, double thdPercent, int filterState, bool rampEveryBlock, float peak = 1.0f)
    {
        AudioPath path (thdPercent, filterState);
        const auto input = makeInput (peak);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        bool flip = false;

        for (auto _ : state)
        {
            if (rampEveryBlock)
            {
                // A new cutoff every block restarts the 20 ms sweeps, so they never settle.
                flip = ! flip;
                path.setFilters (flip ? 160.0 : 80.0, flip ? 6000.0 : 12000.0, filterState);
            }

            copyInput (buffer, input);
            path.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}

//==============================================================================
/** The baseline: per channel two high-pass and two low-pass stages of the
    framework's state-variable filter, as a plain per-sample cascade. */
static void BM_BareCascade (benchmark::State& state)
{
    using SVF = juce::dsp::StateVariableTPTFilter<double>;
    SVF stages[numChannels][4];

    for (auto& channel : stages)
    {
        for (int s = 0; s < 4; ++s)
        {
            channel[s].setType (s < 2 ? juce::dsp::StateVariableTPTFilterType::highpass
                                      : juce::dsp::StateVariableTPTFilterType::lowpass);
            channel[s].prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
            channel[s].setCutoffFrequency (s < 2 ? 80.0 : 12000.0);
            channel[s].setResonance (0.7071067811865475);
        }
    }

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (auto _ : state)
    {
        copyInput (buffer, input);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* data = buffer.getWritePointer (c);

            for (int i = 0; i < blockSize; ++i)
            {
                auto x = (double) data[i];

                for (auto& stage : stages[c])
                    x = (float) stage.processSample (0, x);

                data[i] = (float) x;
            }
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_BareCascade);

/** (a) The defaults: both filters off, THD 0 %, MAKEUP 0 dB, ENGAGE on. */
static void BM_Defaults (benchmark::State& state)             { runAudioPath (state, 0.0, Eq::stateOff, false); }
BENCHMARK (BM_Defaults);

/** (b) Both filters on at 24 dB/oct, THD 50 %. */
static void BM_Filters24Thd50 (benchmark::State& state)       { runAudioPath (state, 50.0, Eq::state24dB, false); }
BENCHMARK (BM_Filters24Thd50);

/** (c) As (b), with both filters always in a cutoff sweep. */
static void BM_CutoffRampThd50 (benchmark::State& state)      { runAudioPath (state, 50.0, Eq::state24dB, true); }
BENCHMARK (BM_CutoffRampThd50);

/** (d) As (b), fed denormal-range noise: it must cost at most twice (b). */
static void BM_Filters24Thd50Denormal (benchmark::State& state) { runAudioPath (state, 50.0, Eq::state24dB, false, 1.0e-39f); }
BENCHMARK (BM_Filters24Thd50Denormal);

/** (e) As (a), fed denormal-range noise: it must cost at most twice (a). */
static void BM_DefaultsDenormal (benchmark::State& state)     { runAudioPath (state, 0.0, Eq::stateOff, false, 1.0e-39f); }
BENCHMARK (BM_DefaultsDenormal);

//==============================================================================
namespace
{
    /** The console output plus, at the end, every case's time as a ratio to the
        bare cascade (medians when repetitions are asked for). */
    class RatioReporter : public qvbench::SummaryReporter
    {
    public:
        void Finalize() override
        {
            ConsoleReporter::Finalize();
            const auto baseline = times.find ("BM_BareCascade");

            if (baseline == times.end())
                return;

            std::cout << "\nper stereo frame, ratio to BM_BareCascade:\n";

            for (const auto& [name, ns] : times)
                std::cout << "  " << name << ": " << ns << " ns, " << ns / baseline->second << "x\n";
        }

    private:
        double measure (const Run& run) const override { return run.GetAdjustedCPUTime() / blockSize; }
    };
}

int main (int argc, char** argv)
{
    RatioReporter reporter;
    return qvbench::runBenchmarks (argc, argv, reporter);
}
