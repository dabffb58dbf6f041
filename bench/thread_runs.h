// Benchmarks: several threads logging at once, let go together, with each call's answer kept.
// Callers: writers_bench.cpp, contention.cpp (the threads of one writer process),
// wine_bench.cpp.
#pragma once

#include "lost_lines.h"

#include <cstdint>
#include <functional>

namespace bench {

// The steady clock in nanoseconds; on Linux it is the same for every process of the machine.
std::int64_t steady_nanoseconds();

struct ThreadRun {
    std::int64_t startNanoseconds = 0; // when the threads were let go
    std::int64_t endNanoseconds = 0;   // the last thread's last call returned
    Answers answers;                   // indexed by the thread
    double seconds() const { return static_cast<double>(endNanoseconds - startNanoseconds) / 1e9; }
};

// `threads` threads each call log(thread, record) for records 0 to records - 1 (true: answered 1).
// They are started first and wait; once all wait, `release` (when given) runs, and then they go.
ThreadRun run_threads(int threads, int records, const std::function<bool(int, int)>& log,
                      const std::function<void()>& release = {});

} // namespace bench
