// Time per record of the Windows build under Wine, where each record takes the named-mutex turn
// of all processes at its file: 1 and 4 threads through one logger of the module into one file,
// beside the same from the plain Windows calls of a record (W), the runs interleaved and
// repeated, with the median of each, the ratio of the rates and the lost lines of all runs.
// bench/run --wine runs it.
// usage: vidiv_wine_bench [RECORDS_PER_THREAD [REPETITIONS]]
#include "bench_files.h"
#include "lost_lines.h"
#include "module_logger.h"
#include "peer_marks.h"
#include "system_call_peers_win32.h"
#include "thread_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr wchar_t PEER_TURN[] = L"Local\\vidiv-bench-peer-turn";

struct Shape {
    Shape(const char* label, bool isPeer, int threadCount)
        : what(label), peer(isPeer), threads(threadCount) {}
    const char* what;
    bool peer;
    int threads;
    std::vector<double> secondsPerRecord; // of each repetition, all threads' records together
    std::int64_t refused = 0;
    bench::LostLines lost;
};

// The record's time from all threads of one run, its refused calls and its lost lines.
void keep(Shape& shape, int records, const std::string& file, const bench::ThreadRun& run) {
    const std::int64_t refused = bench::refused_calls(run.answers);
    const std::int64_t written = static_cast<std::int64_t>(shape.threads) * records - refused;
    shape.refused += refused;
    shape.secondsPerRecord.push_back(written > 0 ? run.seconds() / static_cast<double>(written)
                                                 : 0);
    shape.lost += bench::count_lost_lines(file, run.answers);
}

bool run_once(Shape& shape, int records, void* turn) {
    bench::BenchFile file("wine.log");
    const std::string path = file.path();
    if (shape.peer) {
        keep(shape, records, path,
             bench::run_threads(shape.threads, records, [&](int thread, int record) {
                 const bench::MarkedLine line = bench::marked_peer_line(thread, record);
                 return peer_write_with_turn(turn, path.c_str(), line.text, PEER_LINE_LENGTH) == 0;
             }));
        return true;
    }
    bench::ModuleLogger logger(path, 0);
    if (!logger.error().empty()) {
        std::fprintf(stderr, "%s\n", logger.error().c_str());
        return false;
    }
    keep(shape, records, path,
         bench::run_threads(shape.threads, records, [&](int thread, int record) {
             return logger.log(bench::record_mark(thread, record).wide) == 1;
         }));
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    if (records <= 0 || records > bench::MAX_RECORDS_PER_WRITER || repetitions <= 0) {
        std::fprintf(stderr, "usage: vidiv_wine_bench [RECORDS_PER_THREAD [REPETITIONS]]\n");
        return 2;
    }
    bench::benchDirectory = fs::temp_directory_path() / "vidiv-wine-bench";
    std::error_code failed;
    fs::create_directories(bench::benchDirectory, failed);
    if (failed) {
        std::fprintf(stderr, "cannot make %s\n", bench::benchDirectory.string().c_str());
        return 1;
    }
    void* turn = peer_turn_open(PEER_TURN);
    if (turn == nullptr) {
        std::fprintf(stderr, "no named mutex for the peer\n");
        return 1;
    }
    std::vector<Shape> shapes{{"vidiv, 1 thread", false, 1},
                              {"vidiv, 4 threads", false, 4},
                              {"W: turn+open+lock+write+close, 1 thread", true, 1},
                              {"W, 4 threads", true, 4}};
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        for (Shape& shape : shapes) {
            if (!run_once(shape, records, turn)) {
                return 1;
            }
        }
    }
    peer_turn_close(turn);
    fs::remove_all(bench::benchDirectory, failed);
    std::printf("under Wine, into one file, %d records a thread, median of %d runs; x 1 thread: "
                "over vidiv's 1 thread\n",
                records, repetitions);
    std::printf("  %-44s %10s %10s %10s %8s  %s\n", "", "us/record", "records/s", "x 1 thread",
                "refused", "lines");
    const double alone = median(shapes.front().secondsPerRecord);
    const double floor = median(shapes[2].secondsPerRecord);
    for (const Shape& shape : shapes) {
        const double each = median(shape.secondsPerRecord);
        std::printf("  %-44s %10.1f %10.0f %10.2f %8lld  %s\n", shape.what, each * 1e6,
                    each > 0 ? 1 / each : 0.0, each > 0 ? alone / each : 0.0,
                    static_cast<long long>(shape.refused), bench::describe(shape.lost).c_str());
    }
    if (floor > 0) {
        std::printf("  %-44s %10.2f\n", "vidiv, 1 thread / W, 1 thread", alone / floor);
    }
    return 0;
}
