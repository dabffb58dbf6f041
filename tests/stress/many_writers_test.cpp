// Stress test of the file sink: PROCESSES writer processes of THREADS threads each append
// RECORDS records apiece to one log file that rotates at MAX_FILE_SIZE. Afterwards every record
// must be in the live file or one of its backups exactly once, in its thread's order, no line
// may be torn, and no rotated file may exceed the limit by more than the lines in flight.
#include "stress/log_check.h"
#include "stress/many_writers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace stress;
namespace fs = std::filesystem;

struct Pipe {
    int read = -1;
    int write = -1;
};

// Both ends close on exec: each writer gets only what its file actions give it.
Pipe make_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return {};
    }
    return {ends[0], ends[1]};
}

pid_t start_writer(int process, const fs::path& file, const Pipe& go, const Pipe& ready) {
    std::string program = "/proc/self/exe";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string filter = std::string("--gtest_filter=") + WRITER_TEST;
    std::string brief = "--gtest_brief=1";
    std::vector<char*> arguments{program.data(), disabled.data(), filter.data(), brief.data(),
                                 nullptr};
    std::string processVariable = std::string(PROCESS_VARIABLE) + "=" + std::to_string(process);
    std::string fileVariable = std::string(FILE_VARIABLE) + "=" + file.string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    environment.push_back(processVariable.data());
    environment.push_back(fileVariable.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go.read, GO_DESCRIPTOR);
    posix_spawn_file_actions_adddup2(&actions, ready.write, READY_DESCRIPTOR);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(),
                    environment.data()) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Starts the writers, lets them begin together once all are ready, and waits for them. Their
// process ids, in the order of their process numbers.
std::vector<pid_t> run_writers(const fs::path& file) {
    Pipe go = make_pipe();
    Pipe ready = make_pipe();
    EXPECT_TRUE(go.read >= 0 && ready.read >= 0);
    std::vector<pid_t> writers;
    for (int process = 0; process < PROCESSES; ++process) {
        writers.push_back(start_writer(process, file, go, ready));
        EXPECT_GT(writers.back(), 0) << "writer " << process << " could not be started";
    }
    close(go.read);
    close(ready.write);
    int readyCount = 0;
    char signal;
    while (readyCount < PROCESSES && read(ready.read, &signal, 1) == 1) {
        ++readyCount;
    }
    EXPECT_EQ(readyCount, PROCESSES) << "writers that failed before the start";
    close(ready.read);
    close(go.write);
    for (int process = 0; process < PROCESSES; ++process) {
        int status = 0;
        if (writers[process] > 0 && waitpid(writers[process], &status, 0) == writers[process]) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "writer " << process << " failed (status " << status << ")";
        }
    }
    return writers;
}

template <typename Texts> std::string joined(const Texts& texts) {
    std::string all;
    for (const std::string& text : texts) {
        all += "\n  " + text;
    }
    return all;
}

TEST(ManyWriters, EveryRecordOnceAcrossTheLiveFileAndItsBackups) {
    vidiv::test::TempDir directory;
    const fs::path file(directory.join(u"shared.log"));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<pid_t> writers = run_writers(file);
    const std::chrono::duration<double> written = std::chrono::steady_clock::now() - start;
    const LogCheck check = check_log(file, writers);

    std::printf("%d processes x %d threads x %d records written in %.1f s: %lld found, "
                "%lld missing, %lld repeated, %lld out of order, %lld torn lines; "
                "%d backups (largest %lld bytes), live file %lld bytes; "
                "%d statistics lines: %lld waits, longest %d ms\n",
                PROCESSES, THREADS, RECORDS, written.count(), static_cast<long long>(check.records),
                static_cast<long long>(check.missing), static_cast<long long>(check.duplicates),
                static_cast<long long>(check.outOfOrder), static_cast<long long>(check.tornLines),
                check.backups, static_cast<long long>(check.largestBackup),
                static_cast<long long>(check.liveSize), check.statisticsLines,
                static_cast<long long>(check.waits), check.longestWait);

    EXPECT_EQ(check.records, static_cast<std::int64_t>(PROCESSES) * THREADS * RECORDS);
    EXPECT_EQ(check.missing, 0);
    EXPECT_EQ(check.duplicates, 0);
    EXPECT_EQ(check.outOfOrder, 0);
    EXPECT_EQ(check.tornLines, 0) << joined(check.tornExamples);
    EXPECT_TRUE(check.oversized.empty())
        << "above " << MAX_FILE_SIZE + IN_FLIGHT_ROOM << " bytes:" << joined(check.oversized);
    EXPECT_TRUE(check.strays.empty()) << "not the live file or a backup:" << joined(check.strays);
    EXPECT_EQ(check.repeatedStatistics, 0);
}

} // namespace
