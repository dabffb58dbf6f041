// Stress test of the file sink: reading the live log file and its numbered backups back after
// the writers are done, and what was found. Caller: many_writers_test.cpp.
#pragma once

#include "stress/many_writers.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vidiv::test {

struct LogCheck {
    int backups = 0;                 // app.log.1 to app.log.N, all present
    std::vector<std::string> strays; // other names in the directory (a gap, a stray backup)
    std::int64_t liveSize = 0;       // 0 when the live file is missing
    std::int64_t largestBackup = 0;
    std::vector<std::string> oversized; // backups above the limit plus the lines in flight
    std::int64_t records = 0;           // distinct records found
    std::int64_t missing = 0;           // accepted (answered 1) and not found
    std::int64_t refused = 0;           // answered 0, reported, and not found
    std::int64_t refusedButWritten = 0; // answered 0 and found all the same
    std::int64_t duplicates = 0;        // a record found again
    std::int64_t outOfOrder = 0;        // a record before an earlier one of its thread
    std::int64_t tornLines = 0;         // lines of no record, or cut (also at a file's end)
    std::vector<std::string> tornExamples;
    int writerProcesses = 0; // distinct process ids, each tied to one process number
    // The wait-statistics lines of the loggers as they were destroyed.
    int statisticsLines = 0;
    int repeatedStatistics = 0; // a logger that wrote its line more than once
    std::int64_t waits = 0;
    int longestWait = 0;
};

// `live` names the live file of a run of `shape`, alone in its directory with its backups;
// `refused` has a flag for each record (process, thread, number in order) that the module
// answered 0 for.
LogCheck check_log(const RunShape& shape, const std::filesystem::path& live,
                   const std::vector<bool>& refused);

} // namespace vidiv::test
