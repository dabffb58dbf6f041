// Benchmarks: several writer processes on one file; see contention.h. The writers are this
// program started with WRITER_OPTION; each starts its threads, says it is ready on one pipe and
// closes it, waits until the start pipe closes, lets its threads go, and reports on a pipe of its
// own when they finished and which calls failed. A writer that dies early closes its ends, so
// nobody waits for it.
#include "contention.h"

#include "module_logger.h"
#include "thread_runs.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times how fast several processes append to one file, with both sides of the experiment in one
// program. The parent side makes three pipes, spawns the children and drops its own copies of
// their ends, because its read loops stop at end-of-file. The child side, entered through main,
// finds the same pipes on fixed descriptor numbers that start_writer put in place. The measured
// span runs from the parent's clock reading just before it lets go of the start pipe to the latest
// end time that a child sent back.
extern char** environ;

namespace bench {
namespace {

constexpr char WRITER_OPTION[] = "--contention-writer";
// Both sides rely on these numbers: start_writer duplicates onto them and run_as_contention_writer
// uses them. They must differ from the descriptors make_pipe gets, or one duplication could
// overwrite the source of a later one.
constexpr int GO_DESCRIPTOR = 100;
constexpr int READY_DESCRIPTOR = 101;
constexpr int RESULT_DESCRIPTOR = 102;

// What a writer reports when it is done, followed by the writer and record of each failed call
// (as one number: writer * MAX_RECORDS_PER_WRITER + record).
struct Finished {
    std::int64_t endNanoseconds;
    std::int64_t failedCalls;
};

// Repeats a read or write of the pipe until all `length` bytes went through; false at its end or
// on an error.
template <typename Byte, typename Transfer>
bool transfer_all(int fd, Byte* bytes, std::size_t length, Transfer transfer) {
    while (length > 0) {
        const ssize_t done = transfer(fd, bytes, length);
        if (done <= 0) {
            return false;
        }
        bytes += done;
        length -= static_cast<std::size_t>(done);
    }
    return true;
}

bool read_all(int fd, void* bytes, std::size_t length) {
    return transfer_all(fd, static_cast<char*>(bytes), length, read);
}

bool write_all(int fd, const void* bytes, std::size_t length) {
    return transfer_all(fd, static_cast<const char*>(bytes), length, write);
}

struct Pipe {
    int read = -1;
    int write = -1;
};

// Both ends close on exec: each writer gets only what its file actions give it.
bool make_pipe(Pipe& pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    pipe = {ends[0], ends[1]};
    return true;
}

pid_t start_writer(const std::string& file, int firstWriter, int threads, int records,
                   const Pipe& go, const Pipe& ready, const Pipe& result) {
    std::string program = "/proc/self/exe";
    std::string option = WRITER_OPTION;
    std::string path = file;
    std::string first = std::to_string(firstWriter);
    std::string threadCount = std::to_string(threads);
    std::string recordCount = std::to_string(records);
    std::vector<char*> arguments{program.data(),     option.data(),      path.data(), first.data(),
                                 threadCount.data(), recordCount.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go.read, GO_DESCRIPTOR);
    posix_spawn_file_actions_adddup2(&actions, ready.write, READY_DESCRIPTOR);
    posix_spawn_file_actions_adddup2(&actions, result.write, RESULT_DESCRIPTOR);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Reads one writer's report into the run and the answers; false when it sent none.
bool read_report(int fd, ContentionRun& run, std::int64_t& end, Answers& answers) {
    Finished finished{};
    if (!read_all(fd, &finished, sizeof finished)) {
        return false;
    }
    end = std::max(end, finished.endNanoseconds);
    run.failedCalls += finished.failedCalls;
    for (std::int64_t failed = 0; failed < finished.failedCalls; ++failed) {
        std::int64_t code = 0;
        if (!read_all(fd, &code, sizeof code)) {
            return false;
        }
        const auto writer = static_cast<std::size_t>(code / MAX_RECORDS_PER_WRITER);
        const auto record = static_cast<std::size_t>(code % MAX_RECORDS_PER_WRITER);
        if (writer < answers.size() && record < answers[writer].size()) {
            answers[writer][record] = 0;
        }
    }
    return true;
}

} // namespace

ContentionRun run_contention(const std::string& file, int processes, int threads, int records) {
    ContentionRun run;
    Pipe go;
    Pipe ready;
    if (!make_pipe(go) || !make_pipe(ready)) {
        run.error = "no pipes";
        return run;
    }
    std::vector<pid_t> children;
    std::vector<int> results;
    for (int process = 0; process < processes; ++process) {
        Pipe result;
        if (!make_pipe(result)) {
            break;
        }
        const pid_t child =
            start_writer(file, process * threads, threads, records, go, ready, result);
        close(result.write);
        if (child > 0) {
            children.push_back(child);
            results.push_back(result.read);
        } else {
            close(result.read);
        }
    }
    close(go.read);
    close(ready.write);
    int readyCount = 0;
    char signal;
    while (readyCount < processes && read(ready.read, &signal, 1) == 1) {
        ++readyCount;
    }
    close(ready.read);
    const std::int64_t start = steady_nanoseconds();
    close(go.write);
    Answers answers(static_cast<std::size_t>(processes) * threads,
                    std::vector<std::uint8_t>(records, 1));
    std::int64_t end = start;
    int reported = 0;
    for (const int result : results) {
        reported += read_report(result, run, end, answers) ? 1 : 0;
        close(result);
    }
    int exited = 0;
    for (pid_t child : children) {
        int status = 0;
        exited +=
            waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0
                ? 1
                : 0;
    }
    if (exited != processes || reported != processes) {
        run.error = std::to_string(processes - std::min(exited, reported)) + " of " +
                    std::to_string(processes) + " writers failed";
    }
    run.seconds = static_cast<double>(end - start) / 1e9;
    run.lost = count_lost_lines(file, answers);
    return run;
}

bool run_as_contention_writer(int argc, char** argv, int& status) {
    if (argc != 6 || std::string(argv[1]) != WRITER_OPTION) {
        return false;
    }
    const int firstWriter = std::atoi(argv[3]);
    const int threads = std::atoi(argv[4]);
    const int records = std::atoi(argv[5]);
    ModuleLogger logger(argv[2], 0);
    status = 2;
    if (!logger.error().empty()) {
        return true;
    }
    bool told = false;
    auto wait_for_start = [&] {
        char ready = 'r';
        told = write(READY_DESCRIPTOR, &ready, 1) == 1;
        close(READY_DESCRIPTOR);
        char ignored;
        while (told && read(GO_DESCRIPTOR, &ignored, 1) > 0) {
        }
    };
    const ThreadRun run = run_threads(
        threads, records,
        [&](int thread, int record) {
            return logger.log(record_mark(firstWriter + thread, record).wide) == 1;
        },
        wait_for_start);
    if (!told) {
        return true;
    }
    std::vector<std::int64_t> failed;
    for (int thread = 0; thread < threads; ++thread) {
        for (int record = 0; record < records; ++record) {
            if (run.answers[thread][record] == 0) {
                failed.push_back(static_cast<std::int64_t>(firstWriter + thread) *
                                     MAX_RECORDS_PER_WRITER +
                                 record);
            }
        }
    }
    const Finished finished{run.endNanoseconds, static_cast<std::int64_t>(failed.size())};
    status = write_all(RESULT_DESCRIPTOR, &finished, sizeof finished) &&
                     write_all(RESULT_DESCRIPTOR, failed.data(), failed.size() * sizeof failed[0])
                 ? 0
                 : 2;
    return true;
}

} // namespace bench
