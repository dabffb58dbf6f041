// Benchmarks: several writer processes on one file; see contention.h. The writers are this
// program started with WRITER_OPTION; each says it is ready on one pipe and closes it, waits
// until the start pipe closes, logs, and reports on a third pipe when it finished and how many
// calls failed. A writer that dies early closes its ends, so nobody waits for it.
#include "contention.h"

#include "module_logger.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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

// What a writer reports when it is done; one write below PIPE_BUF, so reports never mix.
struct Finished {
    std::int64_t endNanoseconds;
    std::int64_t failedCalls;
};

// The monotonic clock is shared by the processes of one machine, so a child's end time can be
// compared with the parent's start.
std::int64_t now_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Repeats read until the whole length has arrived, since a pipe may deliver less than was asked.
// End-of-file and an error both give false, also when part of the bytes had come.
bool read_all(int fd, void* bytes, std::size_t length) {
    auto* at = static_cast<char*>(bytes);
    while (length > 0) {
        const ssize_t got = read(fd, at, length);
        if (got <= 0) {
            return false;
        }
        at += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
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

pid_t start_writer(const std::string& file, int records, const Pipe& go, const Pipe& ready,
                   const Pipe& result) {
    std::string program = "/proc/self/exe";
    std::string option = WRITER_OPTION;
    std::string count = std::to_string(records);
    std::string path = file;
    // The argument list points into the four local strings, so they have to outlive the spawn
    // call. A null pointer ends the list.
    std::vector<char*> arguments{program.data(), option.data(), path.data(), count.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates do not inherit close-on-exec, so they survive into the new program while the
    // original pipe ends vanish there.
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

std::int64_t count_lines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

} // namespace

ContentionRun run_contention(const std::string& file, int writers, int records) {
    ContentionRun run;
    Pipe go;
    Pipe ready;
    Pipe result;
    if (!make_pipe(go) || !make_pipe(ready) || !make_pipe(result)) {
        run.error = "no pipes";
        return run;
    }
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = start_writer(file, records, go, ready, result);
        if (child > 0) {
            children.push_back(child);
        }
    }
    // Must come before the reads below: while the parent held a write end, the ready and result
    // pipes could not reach end-of-file.
    close(go.read);
    close(ready.write);
    close(result.write);
    int readyCount = 0;
    char signal;
    // Stops at the full count or at end-of-file, which comes early when a writer ended without its
    // byte.
    while (readyCount < writers && read(ready.read, &signal, 1) == 1) {
        ++readyCount;
    }
    close(ready.read);
    const std::int64_t start = now_nanoseconds();
    // The parent has the only write end, so this one close wakes the waiting writers together.
    close(go.write);
    std::int64_t end = start;
    int finishedCount = 0;
    Finished finished{};
    while (read_all(result.read, &finished, sizeof finished)) {
        ++finishedCount;
        end = std::max(end, finished.endNanoseconds);
        run.failedCalls += finished.failedCalls;
    }
    close(result.read);
    int exited = 0;
    // Each started child is waited for, which leaves no zombies; a writer that never started is
    // missing from the list and so lowers the exit count.
    for (pid_t child : children) {
        int status = 0;
        exited +=
            waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0
                ? 1
                : 0;
    }
    if (exited != writers || finishedCount != writers) {
        run.error =
            std::to_string(writers - exited) + " of " + std::to_string(writers) + " writers failed";
    }
    // With no reports end still equals start and the time is 0; a span of 2500000000 ns gives 2.5
    // s.
    run.seconds = static_cast<double>(end - start) / 1e9;
    run.lines = count_lines(file);
    return run;
}

bool run_as_contention_writer(int argc, char** argv, int& status) {
    if (argc != 4 || std::string(argv[1]) != WRITER_OPTION) {
        return false;
    }
    const int records = std::atoi(argv[3]);
    ModuleLogger logger(argv[2], 0);
    // Covers the early returns below, so a writer that could not begin exits with 2 and is not
    // counted as a success.
    status = 2;
    if (!logger.error().empty()) {
        return true;
    }
    char ready = 'r';
    const bool told = write(READY_DESCRIPTOR, &ready, 1) == 1;
    close(READY_DESCRIPTOR);
    if (!told) {
        return true;
    }
    char ignored;
    // The parent sends no bytes on this pipe; read blocks until the last write end is closed and
    // then returns 0.
    while (read(GO_DESCRIPTOR, &ignored, 1) > 0) {
    }
    Finished finished{0, 0};
    for (int record = 0; record < records; ++record) {
        finished.failedCalls += logger.log() != 1 ? 1 : 0;
    }
    finished.endNanoseconds = now_nanoseconds();
    status = write(RESULT_DESCRIPTOR, &finished, sizeof finished) == sizeof finished ? 0 : 2;
    return true;
}

} // namespace bench
