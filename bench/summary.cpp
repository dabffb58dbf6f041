// Benchmarks: the summary; see summary.h.
#include "summary.h"

#include <cstdio>
#include <mutex>

namespace bench {
namespace {

// Gathers benchmark results under their run names and prints them as tables once the runs are
// over. Times and counters come in through ReportRuns, which the benchmark library calls with
// finished runs; lost lines come in through tally_lost, into a map that lostMutex guards.
// print_summary joins the two by run name, so the names in its tables must equal the reported ones
// to the letter: a row without a figure is left out. It shows only what has been gathered by then,
// so it belongs after the benchmarks.
std::mutex lostMutex;
std::map<std::string, LostLines> lostByRun;

// The lock is held until the text is made, because `found` points into the map that tally_lost
// changes. "not counted" keeps a run that nobody tallied apart from one whose lines were counted.
std::string lost_of(const std::string& runName) {
    const std::lock_guard lock(lostMutex);
    const auto found = lostByRun.find(runName);
    return found != lostByRun.end() ? describe(found->second) : "not counted";
}

void print_single_records(const SummaryReporter& reporter) {
    struct Row {
        const char* name;
        const char* what;
    };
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
        // A benchmark that was filtered out or failed has no figure, and its row is skipped.
        if (const auto* figure = reporter.find(row.name)) {
            std::printf("  %-48s %8.0f ns/record, %s\n", row.what, figure->nanoseconds,
                        lost_of(row.name).c_str());
        }
    }
    // Divides time by time, so above 1 means that `over` is slower: 2200 ns over 2000 ns prints
    // 1.10. Nothing is printed when either figure is missing or the divisor is zero.
    auto ratio = [&](const char* label, const char* over, const char* under, const char* goal) {
        const auto* top = reporter.find(over);
        const auto* bottom = reporter.find(under);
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
}

// Each row's rate beside one thread's through one logger, and beside the first row of its own
// kind (the same writer with one thread, or one process).
void print_writers(const SummaryReporter& reporter) {
    // `name` and `alone` hold the name without the suffix of the reported run; writers_run_name
    // adds it at each lookup.
    struct Row {
        const char* name;
        const char* what;
        const char* alone;
    };
    // These four serve both as rows and as the rows compared against, so each of them shows 1.00
    // under "x alone".
    const char* oneThread = "threads_one_logger/threads:1";
    const char* oneProcess = "contention/processes:1/threads:1";
    const char* oneF = "plain_F_threads/threads:1";
    const char* oneSpdlog = "spdlog_threads/threads:1";
    const Row rows[] = {
        {oneThread, "vidiv, 1 thread, one logger", oneThread},
        {"threads_one_logger/threads:2", "vidiv, 2 threads, one logger", oneThread},
        {"threads_one_logger/threads:4", "vidiv, 4 threads, one logger", oneThread},
        {"threads_one_logger/threads:8", "vidiv, 8 threads, one logger", oneThread},
        {"loggers_one_thread_each/loggers:8", "vidiv, 8 loggers, one thread each", oneThread},
        {oneProcess, "vidiv, 1 process", oneProcess},
        {"contention/processes:4/threads:1", "vidiv, 4 processes", oneProcess},
        {"contention/processes:4/threads:4", "vidiv, 4 processes x 4 threads", oneProcess},
        {oneF, "F, waiting for the lock, 1 thread", oneF},
        {"plain_F_threads/threads:8", "F, waiting for the lock, 8 threads", oneF},
        {oneSpdlog, "spdlog basic_file_sink_mt flushing, 1 thread", oneSpdlog},
        {"spdlog_threads/threads:8", "spdlog basic_file_sink_mt flushing, 8 threads", oneSpdlog},
    };
    // Gives 0 for a benchmark that did not run, which the divisions below test for. at() throws on
    // a missing counter, so each benchmark listed here has to set records_per_s, and refused as
    // well.
    auto rate = [&](const char* name) {
        const auto* figure = reporter.find(writers_run_name(name));
        return figure != nullptr ? figure->counters.at("records_per_s") : 0.0;
    };
    const double writer = rate(oneThread);
    std::printf("\nwriters at one file (medians; x 1 thread: over vidiv's 1 thread, one logger; "
                "x alone: over the first row of its kind)\n");
    std::printf("  %-48s %10s %10s %8s %8s  %s\n", "", "records/s", "x 1 thread", "x alone",
                "refused", "lines");
    for (const Row& row : rows) {
        const auto* figure = reporter.find(writers_run_name(row.name));
        if (figure == nullptr) {
            continue;
        }
        const double here = figure->counters.at("records_per_s");
        const double alone = rate(row.alone);
        // Rates are divided here, not times, so higher is faster: 600000 records/s beside 400000
        // gives 1.50. A missing baseline prints 0.00.
        std::printf("  %-48s %10.0f %10.2f %8.2f %8.0f  %s\n", row.what, here,
                    writer > 0 ? here / writer : 0.0, alone > 0 ? here / alone : 0.0,
                    figure->counters.at("refused"), lost_of(writers_run_name(row.name)).c_str());
    }
}

} // namespace

std::string writers_run_name(const std::string& benchmarkAndArguments) {
    return benchmarkAndArguments + "/iterations:1/manual_time";
}

// Adds up over all repetitions where the figures keep a median, so a loss in a single repetition
// still shows. The first call for a name starts from an empty LostLines.
void tally_lost(const std::string& runName, const LostLines& lost) {
    const std::lock_guard lock(lostMutex);
    lostByRun[runName] += lost;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Of the aggregates only the median passes; mean, deviation and the like would otherwise
        // overwrite it under the same key.
        if (run.error_occurred ||
            (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
            continue;
        }
        // run_name lacks the aggregate's suffix, so a median lands in the entry of its own
        // repetitions.
        Figure& figure = figures_[run.run_name.str()];
        // The first plain run fills the entry, later ones leave it alone, and the median replaces
        // it. Repetitions of 510, 490 and 500 ns hold 510 until the median sets 500; a benchmark
        // run once has no median and keeps its only figure.
        if (run.run_type == Run::RT_Aggregate || figure.nanoseconds == 0) {
            // The library answers in the run's own time unit, so this is nanoseconds only while
            // the benchmarks keep the default unit.
            figure.nanoseconds = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                figure.counters[name] = counter.value;
            }
        }
    }
}

// The pointer stays good while the reporter lives, since a std::map does not move its entries on
// insertion, but a later ReportRuns may change the figure behind it.
const SummaryReporter::Figure* SummaryReporter::find(const std::string& runName) const {
    const auto found = figures_.find(runName);
    return found != figures_.end() ? &found->second : nullptr;
}

void print_summary(const SummaryReporter& reporter) {
    print_single_records(reporter);
    print_writers(reporter);
}

} // namespace bench
