// Time per record into a log file, side by side in one run: the module through its entry (rotation
// off, and with a size limit that is never reached), the plain system calls of a record (A: as
// first specified, F: the fewest, F with one size query), and spdlog's multi-threaded basic file
// sink flushing every record; then many writers at one file (writers_bench.cpp). Ends with a
// summary of the medians and their ratios. bench/run runs it.
#include "bench_files.h"
#include "contention.h"
#include "module_logger.h"
#include "spdlog_peer.h"
#include "summary.h"
#include "system_call_peers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Large enough that the benchmark's file never reaches it.
constexpr std::int32_t UNREACHED_SIZE = 2000000000;

void vidiv_entry(benchmark::State& state, const char* name, std::int32_t maxFileSize) {
    bench::BenchFile file("vidiv.log");
    bench::ModuleLogger logger(file.path(), maxFileSize);
    if (!logger.error().empty()) {
        state.SkipWithError(logger.error().c_str());
        return;
    }
    std::int64_t failed = 0;
    for (auto _ : state) {
        failed += logger.log() != 1 ? 1 : 0;
    }
    bench::tally_lost(name,
                      bench::count_lost_unmarked_lines(
                          file.path(), static_cast<std::int64_t>(state.iterations()) - failed));
    if (failed != 0 || logger.reports() != 0) {
        const std::string why =
            std::to_string(failed) + " calls failed; first report " + logger.firstReport();
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK_CAPTURE(vidiv_entry, rotation_off, "vidiv_entry/rotation_off", 0);
BENCHMARK_CAPTURE(vidiv_entry, maxfilesize_set, "vidiv_entry/maxfilesize_set", UNREACHED_SIZE);

void plain_calls(benchmark::State& state, const char* name,
                 int (*writeLine)(const char*, const char*, size_t)) {
    bench::BenchFile file("plain.log");
    const std::string path = file.path();
    std::int64_t failed = 0;
    for (auto _ : state) {
        failed += writeLine(path.c_str(), PEER_LINE, PEER_LINE_LENGTH) != 0 ? 1 : 0;
    }
    bench::tally_lost(name, bench::count_lost_unmarked_lines(
                                path, static_cast<std::int64_t>(state.iterations()) - failed));
    if (failed != 0) {
        state.SkipWithError("a system call failed");
    }
}
BENCHMARK_CAPTURE(plain_calls, A_open_lock_write_unlock_close_stat,
                  "plain_calls/A_open_lock_write_unlock_close_stat", peer_write_all_calls);
BENCHMARK_CAPTURE(plain_calls, F_open_lock_write_close, "plain_calls/F_open_lock_write_close",
                  peer_write_fewest_calls);
BENCHMARK_CAPTURE(plain_calls, F_and_fstat, "plain_calls/F_and_fstat",
                  peer_write_fewest_calls_sized);

void spdlog_basic_file_sink(benchmark::State& state) {
    bench::BenchFile file("spdlog.log");
    {
        bench::SpdlogPeer peer(file.path());
        for (auto _ : state) {
            peer.log("alpha");
        }
    }
    bench::tally_lost("spdlog_basic_file_sink",
                      bench::count_lost_unmarked_lines(
                          file.path(), static_cast<std::int64_t>(state.iterations())));
}
BENCHMARK(spdlog_basic_file_sink);

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (bench::run_as_contention_writer(argc, argv, status)) {
        return status;
    }
    const char* chosen = std::getenv("VIDIV_BENCH_DIR");
    bench::benchDirectory =
        chosen != nullptr && chosen[0] != '\0'
            ? fs::path(chosen)
            : fs::temp_directory_path() / ("vidiv-bench-" + std::to_string(getpid()));
    std::error_code failed;
    fs::create_directories(bench::benchDirectory, failed);
    if (failed) {
        std::fprintf(stderr, "cannot make %s\n", bench::benchDirectory.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::print_summary(reporter);
    if (chosen == nullptr || chosen[0] == '\0') {
        fs::remove_all(bench::benchDirectory, failed);
    }
    return 0;
}
