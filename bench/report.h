// SPDX-License-Identifier: MIT
// The reporter every benchmark program runs with: the console table without colours, whatever
// --benchmark_color says, so that each `ratio NAME VALUE` and `figure NAME VALUE UNIT` line
// printed afterwards starts its line for the scripts that read them; and the real time of
// each benchmark kept for those lines. Names of growth factors end in `_growth`.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            for (const std::string& name : {r.run_name.function_name, r.benchmark_name()}) {
                Times& times = m_times[name];
                times.best = times.runs == 0 ? t : std::min(times.best, t);
                times.sum += t;
                ++times.runs;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of a benchmark (its registered name, with or without arguments):
    // the best repetition, or the mean of all; 0 when it did not run.
    double best(const std::string& name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second.best;
    }
    double mean(const std::string& name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second.sum / it->second.runs;
    }

private:
    struct Times
    {
        double best = 0;
        double sum = 0;
        int runs = 0;
    };
    std::map<std::string, Times> m_times;
};

// `ratio NAME VALUE`: ours divided by the baseline, smaller is better, followed by what the
// baseline is when `against` names it. Nothing for a figure that could not be measured (a zero
// or missing baseline).
inline void printRatio(const std::string& name, double ours, double baseline,
                       const char* against = nullptr)
{
    if (ours > 0 && baseline > 0 && against)
        std::printf("ratio %s %.4f (against %s)\n", name.c_str(), ours / baseline, against);
    else if (ours > 0 && baseline > 0)
        std::printf("ratio %s %.4f\n", name.c_str(), ours / baseline);
    else
        std::fprintf(stderr, "%s: not measured\n", name.c_str());
    std::fflush(stdout);
}

// `figure NAME VALUE UNIT`.
inline void printFigure(const std::string& name, double value, const char* unit, int precision = 3)
{
    std::printf("figure %s %.*f %s\n", name.c_str(), precision, value, unit);
    std::fflush(stdout);
}

} // namespace bench
