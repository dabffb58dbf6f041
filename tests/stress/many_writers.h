// Stress test of the file sink: what the writer processes log and the checker expects, and where.
// Shared by writer_process.cpp (the records), log_check.cpp (reading them back) and
// many_writers_test.cpp (starting the writers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vidiv::test {

// The shape comes from the build (tests/CMakeLists.txt): under Wine every process and every file
// call costs many times more than natively, so it is smaller there.
inline constexpr int PROCESSES = VIDIV_STRESS_PROCESSES;
inline constexpr int THREADS = VIDIV_STRESS_THREADS;
inline constexpr int RECORDS = VIDIV_STRESS_RECORDS;
// Each thread has a logger of its own and shares one of these with the other threads of its
// process: even records go through its own logger, odd ones through the shared one.
inline constexpr int SHARED_LOGGERS = 2;
// In the run of one logger, every thread of a process logs through the first shared logger, from
// this many threads whatever the shape.
inline constexpr int ONE_LOGGER_THREADS = 8;

// The limit of the rotating run; the plain run has none (0).
inline constexpr std::int64_t MAX_FILE_SIZE = VIDIV_STRESS_MAX_FILE_SIZE;
// Far more backups than the records fill, so that rotation never deletes one.
inline constexpr int MAX_FILE_NUM = 10000;
// The refused records of a run stay within one in this many. A machine with every core busy
// refuses a few in 100,000 (a file busy past the wait budget now and then); a turn that stops
// handing the file on refuses nearly every record that queues for it, most of them.
inline constexpr std::int64_t REFUSED_SHARE = 100;
// The same when the threads of each process share one logger: then all of them queue behind one
// holder at the file, and a queued line's budget runs from the moment it queues, so one stall past
// the budget with no progress (a holder of another process preempted on a machine with every core
// busy) refuses every line queued behind it. Under Wine, where a turn across processes alone costs
// 0.15 ms, that was about one record in nine at a load of 30; natively none. A broken turn still
// refuses most of them.
#if defined(_WIN32)
inline constexpr std::int64_t ONE_LOGGER_REFUSED_SHARE = 3;
#else
inline constexpr std::int64_t ONE_LOGGER_REFUSED_SHARE = REFUSED_SHARE;
#endif
// A line is at most this long; a rotated file may exceed the limit by the lines in flight.
inline constexpr std::int64_t LINE_ROOM = 1024;

// What a run is: the size limit, and whether the threads of a process share one logger.
struct RunShape {
    std::int64_t maxFileSize;
    bool oneLogger;

    int threads() const { return oneLogger ? ONE_LOGGER_THREADS : THREADS; }
    std::size_t records() const {
        return static_cast<std::size_t>(PROCESSES) * static_cast<std::size_t>(threads()) * RECORDS;
    }
    std::int64_t inFlightRoom() const { return PROCESSES * threads() * LINE_ROOM; }
    std::int64_t refusedShare() const {
        return oneLogger ? ONE_LOGGER_REFUSED_SHARE : REFUSED_SHARE;
    }
};

// The process id and thread id make a line that two writers mixed stand out; the time stamp
// only gives the line its usual length.
inline constexpr char16_t LINE_TEMPLATE[] = u"$y-$o-$d $h:$m:$s.$z $p $t [$i] $M\r\n";
inline constexpr char16_t MESSAGE_FORMAT[] = u"p%i t%i n%i %hs";

// The writers are this test's children in the roles "writer-<LIMIT>-<ONE>-0" to
// "writer-<LIMIT>-<ONE>-<PROCESSES - 1>", LIMIT being the run's maxfilesize and ONE 1 in the run of
// one logger, with the test's directory as their argument. The log file is in logs/ and nothing
// else is; start/ holds the marker of each writer that is ready to begin and the parent's marker
// that lets them begin.
inline constexpr char WRITER_ROLE[] = "writer-";
inline std::filesystem::path log_file(const std::filesystem::path& directory) {
    return directory / "logs" / "shared.log";
}
inline std::filesystem::path ready_marker(const std::filesystem::path& directory, int process) {
    return directory / "start" / ("ready-" + std::to_string(process));
}
inline std::filesystem::path go_marker(const std::filesystem::path& directory) {
    return directory / "start" / "go";
}
// The records of a process that the module refused (answered 0), one "THREAD RECORD" a line.
inline std::filesystem::path refused_list(const std::filesystem::path& directory, int process) {
    return directory / "start" / ("refused-" + std::to_string(process));
}

inline std::string own_logger(int thread) {
    return "own" + std::to_string(thread);
}
inline std::string shared_logger(int index) {
    return "shared" + std::to_string(index);
}
inline std::string logger_for(const RunShape& shape, int thread, int record) {
    if (shape.oneLogger) {
        return shared_logger(0);
    }
    return record % 2 == 0 ? own_logger(thread) : shared_logger(thread % SHARED_LOGGERS);
}

// A tail of varying length, so that lines end at every offset of the file's blocks.
inline const char* filler(int process, int thread, int record) {
    static constexpr char TEXT[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
    constexpr int LENGTH = sizeof TEXT - 1;
    return TEXT + LENGTH - (record * 7 + thread * 3 + process * 5) % LENGTH;
}

// The message of MESSAGE_FORMAT with these values.
inline std::string message(int process, int thread, int record) {
    return "p" + std::to_string(process) + " t" + std::to_string(thread) + " n" +
           std::to_string(record) + " " + filler(process, thread, record);
}

} // namespace vidiv::test
