#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <map>
#include <string>

namespace qvbench
{
/** The console output, keeping one time and the counters per benchmark and
    argument (the median when repetitions are asked for) for a summary in
    Finalize. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto name = run.run_name.function_name
                            + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

            if (isMedian || (run.run_type == Run::RT_Iteration && medians.count (name) == 0))
            {
                times[name] = measure (run);
                counters[name] = run.counters;
            }

            if (isMedian)
                medians[name] = true;
        }
    }

protected:
    /** The figure kept for a run: its wall-clock (or manual) time by default. */
    virtual double measure (const Run& run) const   { return run.GetAdjustedRealTime(); }

    /** The kept figure of a benchmark, 0 when it did not run. */
    double time (const std::string& name) const
    {
        const auto found = times.find (name);
        return found != times.end() ? found->second : 0.0;
    }

    /** A user counter of a benchmark, 0 when it did not run or has none. */
    double counter (const std::string& name, const std::string& key) const
    {
        const auto found = counters.find (name);

        if (found == counters.end() || found->second.count (key) == 0)
            return 0.0;

        return found->second.at (key).value;
    }

    std::map<std::string, double> times;
    std::map<std::string, benchmark::UserCounters> counters;

private:
    std::map<std::string, bool> medians;
};

/** Runs the benchmarks the command line selects, with JUCE initialised and
    this thread as its message thread, through the given reporter. */
inline int runBenchmarks (int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace qvbench
