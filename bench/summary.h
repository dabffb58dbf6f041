// Benchmarks: the file-sink program's summary: the median of each benchmark's repetitions as the
// console reporter sees them, the lost lines of all its runs, and the table of rates and ratios
// printed at the end. Callers: file_sink_bench.cpp, writers_bench.cpp.
#pragma once

#include "lost_lines.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The name under which a multi-writer benchmark's runs are reported, from its name and
// arguments as in "threads_one_logger/threads:8" (they run once each, on manual time).
std::string writers_run_name(const std::string& benchmarkAndArguments);

// Adds the lost lines of one run to its benchmark's (by run name) for the summary.
void tally_lost(const std::string& runName, const LostLines& lost);

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double nanoseconds = 0;
        std::map<std::string, double> counters;
    };
    void ReportRuns(const std::vector<Run>& runs) override;
    // Nothing when the benchmark did not run.
    const Figure* find(const std::string& runName) const;

private:
    std::map<std::string, Figure> figures_;
};

void print_summary(const SummaryReporter& reporter);

} // namespace bench
