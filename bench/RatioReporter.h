#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Keeps the time per iteration of every benchmark (over all its repetitions), for the ratios
// a benchmark program prints at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const std::string name = run.run_name.function_name;
            m_time[name] += run.real_accumulated_time;
            m_iterations[name] += double(run.iterations);
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            if (!m_best.count(name) || perIteration < m_best[name])
                m_best[name] = perIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool has(const std::string &name) const { return m_iterations.count(name) > 0; }
    double seconds(const std::string &name) const { return m_time.at(name) / m_iterations.at(name); }
    bool hasBoth(const std::string &a, const std::string &b) const { return has(a) && has(b); }
    double ratio(const std::string &measured, const std::string &reference) const
    {
        return seconds(measured) / seconds(reference);
    }
    // The same from the fastest repetition of each: on a busy machine the one least disturbed.
    double bestRatio(const std::string &measured, const std::string &reference) const
    {
        return m_best.at(measured) / m_best.at(reference);
    }

private:
    std::map<std::string, double> m_time;
    std::map<std::string, double> m_iterations;
    std::map<std::string, double> m_best;
};
