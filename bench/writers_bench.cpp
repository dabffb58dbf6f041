// Records per second of many writers at one file, each run once on manual time: 1 to 8 threads
// through one logger of the module, 8 loggers of one thread each, processes with one logger of
// one or four threads; beside them the plain system calls (F) and spdlog's file sink from 1 and 8
// threads. Every run reads the file afterwards and counts the lines lost (lost_lines.h).
#include "bench_files.h"
#include "contention.h"
#include "module_logger.h"
#include "peer_marks.h"
#include "spdlog_peer.h"
#include "summary.h"
#include "system_call_peers.h"
#include "thread_runs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Each writer logs this many records, so 8 threads attempt 160000. The runs and the rate in keep()
// share the constant and must go on doing so, or records_per_s would be wrong.
constexpr int RECORDS_PER_WRITER = 20000;

// named("contention", "processes", 4) gives "contention/processes:4". The names are spelled by
// hand at each call, so renaming a benchmark or its ArgName means changing them there too.
std::string named(const char* benchmark, const char* argument, std::int64_t value) {
    return std::string(benchmark) + "/" + argument + ":" + std::to_string(value);
}

// The rate counts the records written, not those refused.
void keep(benchmark::State& state, const std::string& name, double seconds, int writers,
          std::int64_t refused, const bench::LostLines& lost) {
    // Under UseManualTime the library takes this value as the iteration's time, so creating the
    // loggers and reading the file back are not measured by the loop.
    state.SetIterationTime(seconds);
    // With 16 writers, 20 refusals and 2 seconds this is (320000 - 20) / 2 = 159990. Lost lines
    // are not subtracted, so read the rate together with "lost".
    state.counters["records_per_s"] =
        static_cast<double>(static_cast<std::int64_t>(writers) * RECORDS_PER_WRITER - refused) /
        seconds;
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["lost"] = static_cast<double>(lost.total());
    bench::tally_lost(bench::writers_run_name(name), lost);
}

// `writers` threads into `file`, thread t calling log(t, record).
template <typename Log>
void run_in_threads(benchmark::State& state, const std::string& name, const bench::BenchFile& file,
                    int writers, Log log) {
    const bench::ThreadRun run = bench::run_threads(writers, RECORDS_PER_WRITER, log);
    // The answers serve twice: for the number of refused calls, and for comparing the file with
    // what the calls reported. The caller's logger still exists here, so the count does not wait
    // for its destructor.
    keep(state, name, run.seconds(), writers, bench::refused_calls(run.answers),
         bench::count_lost_lines(file.path(), run.answers));
}

void threads_one_logger(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::BenchFile file("threads.log");
        bench::ModuleLogger logger(file.path(), 0);
        // SkipWithError only marks the run as failed; the return is what leaves the loop before
        // any thread starts.
        if (!logger.error().empty()) {
            state.SkipWithError(logger.error().c_str());
            return;
        }
        run_in_threads(state, named("threads_one_logger", "threads", threads), file, threads,
                       [&](int thread, int record) {
                           // Every thread calls the same logger at once, and only an answer of 1
                           // counts as written.
                           return logger.log(bench::record_mark(thread, record).wide) == 1;
                       });
    }
}
// Iterations(1) stops the library from repeating the run to fill its minimum time.
BENCHMARK(threads_one_logger)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime();

void loggers_one_thread_each(benchmark::State& state) {
    const int loggers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::BenchFile file("loggers.log");
        // Declared after the file, so the loggers are destroyed before it.
        std::vector<std::unique_ptr<bench::ModuleLogger>> each;
        for (int index = 0; index < loggers; ++index) {
            each.push_back(std::make_unique<bench::ModuleLogger>(file.path(), 0));
            if (!each.back()->error().empty()) {
                state.SkipWithError(each.back()->error().c_str());
                return;
            }
        }
        run_in_threads(state, named("loggers_one_thread_each", "loggers", loggers), file, loggers,
                       [&](int thread, int record) {
                           // The thread number picks the logger, so no two threads share one; the
                           // vector is only read during the run.
                           return each[thread]->log(bench::record_mark(thread, record).wide) == 1;
                       });
    }
}
BENCHMARK(loggers_one_thread_each)->ArgName("loggers")->Arg(8)->Iterations(1)->UseManualTime();

// F with a waiting lock, its lines marked.
void plain_F_threads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::BenchFile file("plain_threads.log");
        const std::string path = file.path();
        run_in_threads(state, named("plain_F_threads", "threads", threads), file, threads,
                       [&](int thread, int record) {
                           const bench::MarkedLine line = bench::marked_peer_line(thread, record);
                           // Zero means success here, unlike the module's 1. The line is local to
                           // the call, so threads share only the path.
                           return peer_write_fewest_calls_waiting(path.c_str(), line.text,
                                                                  PEER_LINE_LENGTH) == 0;
                       });
    }
}
BENCHMARK(plain_F_threads)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->UseManualTime();

void spdlog_threads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench::BenchFile file("spdlog_threads.log");
        bench::SpdlogPeer peer(file.path());
        run_in_threads(state, named("spdlog_threads", "threads", threads), file, threads,
                       [&](int thread, int record) {
                           peer.log(bench::record_mark(thread, record).narrow);
                           // The peer's call gives no result to pass on, so each record is
                           // answered as accepted and a failure can only show up as a lost line.
                           return true;
                       });
    }
}
BENCHMARK(spdlog_threads)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->UseManualTime();

void contention(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        bench::BenchFile file("contention.log");
        // This call returns its own time, failed calls and lost lines, so the result goes straight
        // to keep() without run_in_threads.
        const bench::ContentionRun run =
            bench::run_contention(file.path(), processes, threads, RECORDS_PER_WRITER);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        // Writers are processes times threads: {4, 4} gives 16 writers and 320000 records, under
        // "contention/processes:4/threads:4".
        keep(state,
             named("contention", "processes", processes) + "/threads:" + std::to_string(threads),
             run.seconds, processes * threads, run.failedCalls, run.lost);
    }
}
BENCHMARK(contention)
    ->ArgNames({"processes", "threads"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({4, 4})
    ->Iterations(1)
    ->UseManualTime();

} // namespace
