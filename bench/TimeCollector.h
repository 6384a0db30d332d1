#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// A console reporter that also keeps each benchmark's adjusted real time,
// for the ratios a benchmark prints after its runs; with repetitions the
// median stands for the benchmark. The key is the run's name without the
// "/real_time" suffix and what follows it, its whole name, or the name it
// was registered under.
class CRealTimeCollector : public benchmark::ConsoleReporter
{
public:
    enum class Key { WithoutRealTime, WholeName, Registered };

    explicit CRealTimeCollector(std::map<std::string, double> &times, Key key = Key::WithoutRealTime)
        : m_times(times), m_key(key)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0 ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            m_times[KeyOf(run)] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::string KeyOf(const Run &run) const
    {
        if (m_key == Key::Registered)
            return run.run_name.function_name;
        std::string name = run.run_name.str();
        if (m_key == Key::WithoutRealTime)
            if (const size_t suffix = name.find("/real_time"); suffix != std::string::npos)
                name.erase(suffix);
        return name;
    }

    std::map<std::string, double> &m_times;
    Key m_key;
};

// The registered benchmarks run as the command line asks, their times kept
// in times under the key given.
inline void RunCollecting(int &argc, char **argv, std::map<std::string, double> &times,
                          CRealTimeCollector::Key key = CRealTimeCollector::Key::WithoutRealTime)
{
    benchmark::Initialize(&argc, argv);
    CRealTimeCollector reporter(times, key);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// The time kept under that name; 0 when there is none.
inline double TimeOf(const std::map<std::string, double> &times, const std::string &name)
{
    const auto it = times.find(name);
    return it == times.end() ? 0 : it->second;
}
