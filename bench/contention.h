// Benchmarks: several processes logging to one file at once through the module, each with one
// logger and one or more threads. Callers: writers_bench.cpp, and file_sink_bench.cpp, whose main
// also runs the writer processes (this program started again).
#pragma once

#include "lost_lines.h"

#include <cstdint>
#include <string>

namespace bench {

struct ContentionRun {
    double seconds = 0; // from the common start to the last writer's last record
    LostLines lost;
    std::int64_t failedCalls = 0;
    std::string error; // empty when every writer ran
};

// `processes` processes, each with a logger of its own on `file` (rotation off) and `threads`
// threads on it, log `records` records a thread, all starting together.
ContentionRun run_contention(const std::string& file, int processes, int threads, int records);

// True when this process was started as one of those writers; it then does its part and
// returns the process's exit status in `status`.
bool run_as_contention_writer(int argc, char** argv, int& status);

} // namespace bench
