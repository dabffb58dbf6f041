// Time per record into a log file, side by side in one run: the module through its entry (rotation
// off, and with a size limit that is never reached), the plain system calls of a record (A: as
// first specified, F: the fewest, F with one size query), and spdlog's multi-threaded basic file
// sink flushing every record; then 1 and 4 processes logging to one file at once. Ends with a
// summary of the medians and their ratios. bench/run runs it.
#include "contention.h"
#include "module_logger.h"
#include "system_call_peers.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Records per writer process, so four processes should leave 4 * 50000 = 200000 lines.
constexpr int CONTENTION_RECORDS = 50000;
// Large enough that the benchmark's file never reaches it.
constexpr std::int32_t UNREACHED_SIZE = 2000000000;

// Set once in main before the benchmarks run; BenchFile builds its paths from it.
fs::path benchDirectory;

// A file of its own for one benchmark, removed with its backups when it is done.
class BenchFile {
public:
    // Removing first as well as last means leftovers of an interrupted run in the same directory
    // cannot add to this one's file.
    explicit BenchFile(const char* name) : path_(benchDirectory / name) { remove(); }
    ~BenchFile() { remove(); }
    std::string path() const { return path_.string(); }

private:
    void remove() const {
        // The error code overloads keep a missing file from throwing, which matters because the
        // destructor calls this too.
        std::error_code ignored;
        fs::remove(path_, ignored);
        // The suffixes .1 to .3 match the maxfilenum of 3 that ModuleLogger sets when it is given
        // a size limit.
        for (int backup = 1; backup <= 3; ++backup) {
            fs::remove(path_.string() + "." + std::to_string(backup), ignored);
        }
    }
    fs::path path_;
};

void vidiv_entry(benchmark::State& state, std::int32_t maxFileSize) {
    // Declared before the logger, so it is destroyed after it: the module's logger is gone before
    // the file is removed.
    BenchFile file("vidiv.log");
    bench::ModuleLogger logger(file.path(), maxFileSize);
    if (!logger.error().empty()) {
        state.SkipWithError(logger.error().c_str());
        return;
    }
    std::int64_t failed = 0;
    for (auto _ : state) {
        // The entry returns 1 for a record it took; failures are only counted here, so that the
        // timed loop stays short.
        failed += logger.log() != 1 ? 1 : 0;
    }
    // A report to the host fails the benchmark even when each call returned 1, so a time is not
    // kept for records that met trouble on the way.
    if (failed != 0 || logger.reports() != 0) {
        const std::string why =
            std::to_string(failed) + " calls failed; first report " + logger.firstReport();
        state.SkipWithError(why.c_str());
    }
}
// The capture name becomes the part after the slash, as in "vidiv_entry/rotation_off";
// print_summary looks results up by these exact strings.
BENCHMARK_CAPTURE(vidiv_entry, rotation_off, 0);
BENCHMARK_CAPTURE(vidiv_entry, maxfilesize_set, UNREACHED_SIZE);

void plain_calls(benchmark::State& state, int (*writeLine)(const char*, const char*, size_t)) {
    BenchFile file("plain.log");
    // Made once outside the loop, so that building the path string is not part of the time per
    // record.
    const std::string path = file.path();
    std::int64_t failed = 0;
    for (auto _ : state) {
        // The peers return 0 on success, unlike the module's entry, which returns 1.
        failed += writeLine(path.c_str(), PEER_LINE, PEER_LINE_LENGTH) != 0 ? 1 : 0;
    }
    if (failed != 0) {
        state.SkipWithError("a system call failed");
    }
}
BENCHMARK_CAPTURE(plain_calls, A_open_lock_write_unlock_close_stat, peer_write_all_calls);
BENCHMARK_CAPTURE(plain_calls, F_open_lock_write_close, peer_write_fewest_calls);
BENCHMARK_CAPTURE(plain_calls, F_and_fstat, peer_write_fewest_calls_sized);

// The same fields in spdlog's terms; it keeps the file open, so it shows what the safety between
// processes costs, not a target.
void spdlog_basic_file_sink(benchmark::State& state) {
    BenchFile file("spdlog.log");
    // The true argument truncates the file when it is opened.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.path(), true);
    spdlog::logger logger("svc", sink);
    logger.set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "%Y-%m-%d %H:%M:%S (%L:%l) [%n] {%s:%#:%!} > %v", spdlog::pattern_time_type::local,
        "\r\n"));
    // Trace is the lowest level, so the info records below each trigger a flush and reach the file
    // one by one, as the module's and the peers' records do.
    logger.flush_on(spdlog::level::trace);
    const spdlog::source_loc source{bench::SOURCE_FILE, bench::SOURCE_LINE, bench::FUNCTION};
    for (auto _ : state) {
        logger.log(source, spdlog::level::info,
                   "request {} from client {} completed; reply sent in time", bench::REQUEST,
                   "alpha");
    }
}
BENCHMARK(spdlog_basic_file_sink);

void contention(benchmark::State& state) {
    const int writers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Inside the loop, so each iteration starts without a file and the line count covers that
        // run alone.
        BenchFile file("contention.log");
        const bench::ContentionRun run =
            bench::run_contention(file.path(), writers, CONTENTION_RECORDS);
        // Checked before the figures are used, since a run with missing writers has neither a full
        // line count nor a meaningful time.
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        // Hands over the span measured between the processes, which leaves out spawning them,
        // waiting for their exit and counting the lines.
        state.SetIterationTime(run.seconds);
        const double records = static_cast<double>(writers) * CONTENTION_RECORDS;
        state.counters["records_per_s"] = records / run.seconds;
        // For example, 4 writers should leave 200000 lines; if 199990 are found, 10 were lost.
        state.counters["lost"] = records - static_cast<double>(run.lines);
        state.counters["failed_calls"] = static_cast<double>(run.failedCalls);
    }
}
// One iteration is a whole run of all writers. The argument name, the fixed iteration count and
// manual time all become part of the benchmark's name, which print_summary spells out in full.
BENCHMARK(contention)->ArgName("processes")->Arg(1)->Arg(4)->Iterations(1)->UseManualTime();

// Keeps the median of each benchmark (or its only run) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double nanoseconds = 0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs leave no entry, so the summary omits them; of the aggregates only the
            // median passes, not the mean or the deviation.
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
                continue;
            }
            Figure& figure = figures[run.run_name.str()];
            // Zero marks a figure not yet filled. The first single run fills it, later repetitions
            // leave it alone, and a median replaces it: runs of 900, 1000 and 1100 ns first store
            // 900, then 1000.
            if (run.run_type == Run::RT_Aggregate || figure.nanoseconds == 0) {
                figure.nanoseconds = run.GetAdjustedRealTime();
                for (const auto& [name, counter] : run.counters) {
                    figure.counters[name] = counter.value;
                }
            }
        }
    }

    std::map<std::string, Figure> figures;
};

// Returns null for a benchmark that was filtered out or failed; the pointer goes into the
// reporter's map and is valid while the reporter lives.
const SummaryReporter::Figure* find(const SummaryReporter& reporter, const std::string& name) {
    const auto found = reporter.figures.find(name);
    return found != reporter.figures.end() ? &found->second : nullptr;
}

void print_summary(const SummaryReporter& reporter) {
    struct Row {
        const char* name;
        const char* what;
    };
    // The names must equal the registered benchmark names; a row without a match is left out
    // silently.
    const Row rows[] = {
        {"vidiv_entry/rotation_off", "vidiv, CALL_LOG into a file, rotation off"},
        {"vidiv_entry/maxfilesize_set", "vidiv, CALL_LOG into a file, maxfilesize set"},
        {"plain_calls/A_open_lock_write_unlock_close_stat",
         "A: open+flock+write+unlock+close+stat"},
        {"plain_calls/F_open_lock_write_close", "F: open+flock+write+close"},
        {"plain_calls/F_and_fstat", "F + fstat"},
        {"spdlog_basic_file_sink", "spdlog basic_file_sink_mt, flush per record"},
    };
    std::printf("\nsummary (medians, real time)\n");
    for (const Row& row : rows) {
        if (const auto* figure = find(reporter, row.name)) {
            std::printf("  %-48s %8.0f ns/record\n", row.what, figure->nanoseconds);
        }
    }
    auto ratio = [&](const char* label, const char* over, const char* under, const char* goal) {
        const auto* top = find(reporter, over);
        const auto* bottom = find(reporter, under);
        // Prints nothing unless both sides were measured, and the test for a positive divisor
        // prevents a division by zero. With 1100 ns over 1000 ns it prints 1.10.
        if (top != nullptr && bottom != nullptr && bottom->nanoseconds > 0) {
            std::printf("  %-48s %8.2f%s\n", label, top->nanoseconds / bottom->nanoseconds, goal);
        }
    };
    ratio("vidiv (rotation off) / F", "vidiv_entry/rotation_off",
          "plain_calls/F_open_lock_write_close", "   (goal <= 1.10)");
    ratio("vidiv (maxfilesize set) / (F + fstat)", "vidiv_entry/maxfilesize_set",
          "plain_calls/F_and_fstat", "   (goal <= 1.10)");
    ratio("F / A", "plain_calls/F_open_lock_write_close",
          "plain_calls/A_open_lock_write_unlock_close_stat", "");
    ratio("spdlog / F", "spdlog_basic_file_sink", "plain_calls/F_open_lock_write_close", "");

    const auto* one = find(reporter, "contention/processes:1/iterations:1/manual_time");
    const auto* four = find(reporter, "contention/processes:4/iterations:1/manual_time");
    if (one != nullptr && four != nullptr) {
        // at() throws for an unknown key, so these names have to stay the same as the counters set
        // in contention; an entry exists only for a run that got that far.
        const double alone = one->counters.at("records_per_s");
        const double together = four->counters.at("records_per_s");
        std::printf("  %-48s %8.0f records/s, %.0f lost\n", "contention: 1 process", alone,
                    one->counters.at("lost"));
        std::printf("  %-48s %8.0f records/s, %.0f lost, %.0f failed calls\n",
                    "contention: 4 processes, aggregate", together, four->counters.at("lost"),
                    four->counters.at("failed_calls"));
        // Above 1 the four processes together log more than one alone: 300000 over 250000
        // records/s gives 1.20.
        std::printf("  %-48s %8.2f   (goal >= 1.0, 0 lost)\n", "aggregate / one writer",
                    together / alone);
    }
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    // Has to come first: a writer is this same program, and its arguments would otherwise reach
    // the benchmark library, which does not know them.
    if (bench::run_as_contention_writer(argc, argv, status)) {
        return status;
    }
    const char* chosen = std::getenv("VIDIV_BENCH_DIR");
    // An empty variable counts as unset. The process id in the default name keeps runs at the same
    // time apart.
    benchDirectory = chosen != nullptr && chosen[0] != '\0'
                         ? fs::path(chosen)
                         : fs::temp_directory_path() / ("vidiv-bench-" + std::to_string(getpid()));
    std::error_code failed;
    fs::create_directories(benchDirectory, failed);
    if (failed) {
        std::fprintf(stderr, "cannot make %s\n", benchDirectory.c_str());
        return 1;
    }
    // Takes the library's own flags out of argv, so whatever is left afterwards is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_summary(reporter);
    // Only the directory with the generated name is deleted; one chosen by the user may hold other
    // files and stays.
    if (chosen == nullptr || chosen[0] == '\0') {
        fs::remove_all(benchDirectory, failed);
    }
    return 0;
}
