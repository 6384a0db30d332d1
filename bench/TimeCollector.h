#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// A console reporter that also keeps each benchmark's adjusted real time by
// name (without the "/real_time" suffix), for the ratios a benchmark prints
// after its runs.
class CRealTimeCollector : public benchmark::ConsoleReporter
{
public:
    explicit CRealTimeCollector(std::map<std::string, double> &times) : m_times(times) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            const size_t suffix = name.find("/real_time");
            if (suffix != std::string::npos)
                name.erase(suffix);
            m_times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> &m_times;
};
