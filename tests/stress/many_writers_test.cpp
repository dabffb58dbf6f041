// Stress test of the file sink: PROCESSES writer processes of THREADS threads each append
// RECORDS records apiece to one log file, plain or rotating at MAX_FILE_SIZE, and in a third run
// ONE_LOGGER_THREADS threads of each process all through one logger into the rotating file.
// Afterwards every record that was answered 1 must be in the live file or one of its backups
// exactly once, in its thread's order, every one answered 0 (a file busy past the wait budget,
// reported) nowhere, no line may be torn, and no rotated file may exceed the limit by more than
// the lines in flight. How many were refused depends on how busy the machine is, within a bound.
#include "stress/log_check.h"
#include "stress/many_writers.h"
#include "stress/writer_process.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vidiv::test;
namespace fs = std::filesystem;

// Starts the writers, lets them begin together once all are ready, and waits for them.
void run_writers(const fs::path& directory, const RunShape& shape) {
    fs::create_directories(log_file(directory).parent_path());
    fs::create_directories(go_marker(directory).parent_path());
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int process = 0; process < PROCESSES; ++process) {
        ChildSetup setup;
        setup.role = WRITER_ROLE + std::to_string(shape.maxFileSize) + "-" +
                     (shape.oneLogger ? "1-" : "0-") + std::to_string(process);
        setup.argument = directory.u16string();
        writers.push_back(std::make_unique<ChildProcess>(setup));
        EXPECT_TRUE(writers.back()->started()) << "writer " << process;
    }
    // The limit only turns a writer that failed before it was ready into a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int process = 0; process < PROCESSES; ++process) {
        while (!fs::exists(ready_marker(directory, process)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::ofstream(go_marker(directory)) << "go";
    for (int process = 0; process < PROCESSES; ++process) {
        EXPECT_EQ(writers[process]->wait(), 0) << "writer " << process;
    }
}

// The records that the writers were answered 0 for, by their place in the check's order.
std::vector<bool> refused_records(const fs::path& directory, const RunShape& shape) {
    std::vector<bool> refused(shape.records(), false);
    for (int process = 0; process < PROCESSES; ++process) {
        std::ifstream list(refused_list(directory, process));
        int thread = 0;
        int record = 0;
        while (list >> thread >> record) {
            refused[(static_cast<std::size_t>(process) * shape.threads() + thread) * RECORDS +
                    record] = true;
        }
    }
    return refused;
}

template <typename Texts> std::string joined(const Texts& texts) {
    std::string all;
    for (const std::string& text : texts) {
        all += "\n  " + text;
    }
    return all;
}

// In a writer process: its share of the run that the role names. True when this is one.
bool wrote_as_writer() {
    const std::string role = child_role();
    if (role.rfind(WRITER_ROLE, 0) != 0) {
        return false;
    }
    const std::string fields = role.substr(sizeof WRITER_ROLE - 1);
    const std::size_t dash = fields.find('-');
    const RunShape shape{std::stoll(fields.substr(0, dash)), fields.substr(dash + 1, 1) == "1"};
    write_share(std::stoi(fields.substr(dash + 3)), shape, child_argument());
    return true;
}

void check_many_writers(const RunShape& shape) {
    TempDir directory;
    const auto start = std::chrono::steady_clock::now();
    run_writers(directory.path(), shape);
    const std::chrono::duration<double> written = std::chrono::steady_clock::now() - start;
    const LogCheck check =
        check_log(shape, log_file(directory.path()), refused_records(directory.path(), shape));

    std::printf("%d processes x %d threads x %d records written in %.1f s: %lld found, "
                "%lld missing, %lld refused and reported, %lld repeated, %lld out of order, %lld "
                "torn lines; "
                "%d backups (largest %lld bytes), live file %lld bytes; "
                "%d statistics lines: %lld waits, longest %d ms\n",
                PROCESSES, shape.threads(), RECORDS, written.count(),
                static_cast<long long>(check.records), static_cast<long long>(check.missing),
                static_cast<long long>(check.refused), static_cast<long long>(check.duplicates),
                static_cast<long long>(check.outOfOrder), static_cast<long long>(check.tornLines),
                check.backups, static_cast<long long>(check.largestBackup),
                static_cast<long long>(check.liveSize), check.statisticsLines,
                static_cast<long long>(check.waits), check.longestWait);

    // Every record answered 1 is there once; every one answered 0 is not there.
    const auto records = static_cast<std::int64_t>(shape.records());
    EXPECT_EQ(check.records + check.refused, records);
    EXPECT_LE(check.refused, records / shape.refusedShare())
        << "more than one record in " << shape.refusedShare() << " refused";
    EXPECT_EQ(check.missing, 0);
    EXPECT_EQ(check.refusedButWritten, 0);
    EXPECT_EQ(check.duplicates, 0);
    EXPECT_EQ(check.outOfOrder, 0);
    EXPECT_EQ(check.tornLines, 0) << joined(check.tornExamples);
    EXPECT_EQ(check.writerProcesses, PROCESSES);
    EXPECT_TRUE(check.oversized.empty())
        << "above " << MAX_FILE_SIZE + shape.inFlightRoom() << " bytes:" << joined(check.oversized);
    EXPECT_TRUE(check.strays.empty()) << "not the live file or a backup:" << joined(check.strays);
    EXPECT_EQ(check.repeatedStatistics, 0);
    if (shape.maxFileSize == 0) {
        EXPECT_EQ(check.backups, 0);
    }
}

TEST(ManyWriters, EveryRecordOnceInAPlainFile) {
    if (!wrote_as_writer()) {
        check_many_writers({0, false});
    }
}

TEST(ManyWriters, EveryRecordOnceAcrossTheLiveFileAndItsBackups) {
    if (!wrote_as_writer()) {
        check_many_writers({MAX_FILE_SIZE, false});
    }
}

TEST(ManyWriters, EveryRecordOnceFromTheThreadsOfOneLogger) {
    if (!wrote_as_writer()) {
        check_many_writers({MAX_FILE_SIZE, true});
    }
}

} // namespace
