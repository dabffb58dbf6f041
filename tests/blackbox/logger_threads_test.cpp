// Black-box test of loggers shared by many threads through the loaded module: log calls to files
// and to the console, wide and narrow, racing property reads and writes (identity and file
// changes among them), saves, and loggers created and destroyed meanwhile that write to the same
// file. The threads run in a child process whose standard output the test reads, so that the
// console's lines are counted too. Under the tsan preset it shows that the locks cover all shared
// state; everywhere it shows that no read sees half a write and that no accepted record is lost.
#include "blackbox/logger_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace vidiv::test;

constexpr int THREADS = 16;
constexpr auto RUN_TIME = 3s;
constexpr const char* ACCEPTED_LIST = "accepted.txt";
// Between the rounds of the work that calls the host: the host keeps every call it receives.
constexpr auto HOST_CALLS_PAUSE = 2ms;

// The values the writers store; a reader must see one of them whole. The long identity is past
// every fixed buffer of the reads.
const std::array<std::u16string, 2> IDENTS = {std::u16string(40, u'a'), std::u16string(300, u'b')};
const std::array<std::u16string, 2> FORMATS = {u"$i $M\n", u"[$L] $i: $M\n"};
const std::array<std::u16string, 2> LEVEL_NAMES = {u"INFO", u"INFORMATION"};
const std::array<std::u16string, 2> CONSOLE_IDENTS = {u"console", u"terminal"};
// The statistics line of a wait goes out at level 6, named by default.
const std::u16string STATS_LEVEL_NAME = u"INF2";
const std::string STATS_TEXT = "Number of waits: ";

template <std::size_t N>
bool is_one_of(const std::optional<std::u16string>& value,
               const std::array<std::u16string, N>& choices) {
    return value && std::find(choices.begin(), choices.end(), *value) != choices.end();
}

// What one thread did: the records it had accepted (returned 1) and what went wrong.
struct Outcome {
    std::vector<std::string> accepted;
    int refusedRecords = 0; // returned 0: a busy file past the wait budget is reported, not lost
    int failedCalls = 0;    // a property, save, create or destroy call that returned 0
    int tornReads = 0;      // a read that saw none of the values written
};

// The kinds of work, two threads each. Records are named by kind, thread and number ("w3.17"),
// so each line in the files or on the console names the one call that wrote it.
enum Work {
    FILE_RECORDS,        // 'w': wide records of the shared file logger
    NARROW_FILE_RECORDS, // 'n': narrow records of the shared file logger
    CONSOLE_RECORDS,     // 'c': wide and narrow records of the logger that moves between the
                         //      console and a file
    FILE_SETTINGS,       // identity, template, level name, filter, file and size limit
    CONSOLE_SETTINGS,    // identity, file ("con" or a file) and colouring
    READS,               // every property of both, wide and narrow
    SAVES,               // both loggers, wide and narrow, by root and by path
    PASSING_LOGGERS,     // 'p': loggers created, writing to the shared file, destroyed
    WORK_KINDS
};

class LoggerThreads : public LoggerTest {
protected:
    // The child's part: the threads on loggers writing into `directory`, then the list of
    // accepted records beside their files.
    void runThreads(const std::filesystem::path& directory);

private:
    bool setNarrow(ObjectHandle logger, const char* name, const char* value) {
        ValueAssignA assignment{name, value};
        return module.call(logger, CALL_OBJ_SET_A, &assignment) == 1;
    }
    std::optional<std::string> getNarrow(ObjectHandle logger, const char* name, int capacity) {
        std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, '#');
        ValueQueryA query{name, buffer.data(), capacity, 0};
        if (module.call(logger, CALL_OBJ_GET_A, &query) != 1) {
            return std::nullopt;
        }
        return std::string(buffer.data());
    }
    bool log(ObjectHandle logger, const std::string& id, bool narrow) {
        const std::u16string wide(id.begin(), id.end());
        LogRecord record{};
        record.level = 5;
        if (narrow) {
            record.formatA = id.c_str();
        } else {
            record.format = wide.c_str();
        }
        return module.call(logger, narrow ? CALL_LOG_A : CALL_LOG, &record) == 1;
    }
    void work(Work kind, int thread, int round, Outcome& outcome);
    void passingLogger(int thread, int round, Outcome& outcome);

    std::array<std::u16string, 2> filePaths_;
    std::u16string consoleFile_;
    ObjectHandle fileLogger_ = 0;
    ObjectHandle consoleLogger_ = 0;
};

void LoggerThreads::runThreads(const std::filesystem::path& directory) {
    filePaths_[0] = (directory / "a.log").u16string();
    filePaths_[1] = (directory / "b.log").u16string();
    consoleFile_ = (directory / "c.log").u16string();
    fileLogger_ = create(u"threads/file");
    consoleLogger_ = create(u"threads/console");
    ASSERT_TRUE(set(fileLogger_, u"file", filePaths_[0].c_str()));
    ASSERT_TRUE(set(fileLogger_, u"ident", IDENTS[0].c_str()));
    ASSERT_TRUE(set(fileLogger_, u"format", FORMATS[0].c_str()));
    // Backups are many and never deleted: every file stays to be counted.
    ASSERT_TRUE(set(fileLogger_, u"maxfilesize", u"1000000"));
    ASSERT_TRUE(set(fileLogger_, u"maxfilenum", u"1000"));
    ASSERT_TRUE(set(consoleLogger_, u"file", u"con"));
    ASSERT_TRUE(set(consoleLogger_, u"format", u"$M\n"));
    // Each value a read may see is set before the threads start, whichever of them runs first.
    ASSERT_TRUE(set(consoleLogger_, u"ident", CONSOLE_IDENTS[0].c_str()));

    std::vector<Outcome> outcomes(THREADS);
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIME;
    std::vector<std::thread> threads;
    for (int index = 0; index < THREADS; ++index) {
        threads.emplace_back([&, index] {
            const auto kind = static_cast<Work>(index % WORK_KINDS);
            for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round) {
                if (kind == PASSING_LOGGERS) {
                    passingLogger(index, round, outcomes[index]);
                } else {
                    work(kind, index, round, outcomes[index]);
                }
                if (kind == PASSING_LOGGERS || kind == SAVES) {
                    std::this_thread::sleep_for(HOST_CALLS_PAUSE);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::ofstream list(directory / ACCEPTED_LIST, std::ios::binary);
    int refused = 0;
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.tornReads, 0);
        EXPECT_EQ(outcome.failedCalls, 0);
        refused += outcome.refusedRecords;
        for (const std::string& id : outcome.accepted) {
            list << id << '\n';
        }
    }
    // Only a file held past the wait budget refuses a record, and it says so; so may the
    // statistics line of a wait, which no thread counts.
    const std::vector<HostCall> sent = reports();
    EXPECT_GE(sent.size(), static_cast<std::size_t>(refused));
    for (const HostCall& report : sent) {
        EXPECT_EQ(report.reportCode, EACCES) << u8(to_u16(report.text));
    }
    std::cerr << "records refused: " << refused << "\n";
}

void LoggerThreads::work(Work kind, int thread, int round, Outcome& outcome) {
    const int pick = round % 2;
    const std::string id = std::to_string(thread) + "." + std::to_string(round);
    const auto record = [&](char prefix, ObjectHandle logger, bool narrow) {
        const std::string named = prefix + id;
        if (log(logger, named, narrow)) {
            outcome.accepted.push_back(named);
        } else {
            ++outcome.refusedRecords;
        }
    };
    int& failed = outcome.failedCalls;
    switch (kind) {
    case FILE_RECORDS:
        record('w', fileLogger_, false);
        break;
    case NARROW_FILE_RECORDS:
        record('n', fileLogger_, true);
        break;
    case CONSOLE_RECORDS:
        record('c', consoleLogger_, pick == 1);
        break;
    case FILE_SETTINGS:
        failed += !set(fileLogger_, u"ident", IDENTS[pick].c_str());
        failed += !setNarrow(fileLogger_, "format", pick ? "[$L] $i: $M\n" : "$i $M\n");
        failed += !set(fileLogger_, u"levels/L5", LEVEL_NAMES[pick].c_str());
        failed += !set(fileLogger_, u"filter", pick ? u"9" : u"5");
        failed += !set(fileLogger_, u"file", filePaths_[pick].c_str());
        failed += !set(fileLogger_, u"maxfilesize", pick ? u"1500000" : u"1000000");
        break;
    case CONSOLE_SETTINGS:
        failed += !set(consoleLogger_, u"ident", CONSOLE_IDENTS[pick].c_str());
        failed += !set(consoleLogger_, u"file", pick ? consoleFile_.c_str() : u"con");
        failed += !setNarrow(consoleLogger_, "coloring", pick ? "1" : "0");
        break;
    case READS: {
        outcome.tornReads += !is_one_of(get(fileLogger_, u"ident", 400), IDENTS);
        outcome.tornReads += !is_one_of(get(fileLogger_, u"format"), FORMATS);
        outcome.tornReads += !is_one_of(get(fileLogger_, u"levels/L5"), LEVEL_NAMES);
        outcome.tornReads += !is_one_of(get(fileLogger_, u"file"), filePaths_);
        const std::optional<std::string> ident = getNarrow(fileLogger_, "ident", 400);
        outcome.tornReads +=
            !ident || (*ident != std::string(40, 'a') && *ident != std::string(300, 'b'));
        outcome.tornReads += !is_one_of(get(consoleLogger_, u"ident"), CONSOLE_IDENTS);
        const std::optional<std::u16string> file = get(consoleLogger_, u"file");
        outcome.tornReads += !file || (*file != u"con" && *file != consoleFile_);
        const std::optional<std::string> coloring = getNarrow(consoleLogger_, "coloring", 4);
        outcome.tornReads += !coloring || (*coloring != "0" && *coloring != "1");
        break;
    }
    case SAVES: {
        failed += !save(fileLogger_, u"saved/file");
        SaveArgsA narrow{"saved/console", 0, 0};
        failed += module.call(consoleLogger_, CALL_OBJ_SAVE_A, &narrow) != 1;
        const char16_t* root = u"saved/path";
        failed += module.call(fileLogger_, CALL_OBJ_SAVE_PATH, &root) != 1;
        break;
    }
    default:
        break;
    }
}

// A logger of its own that writes a few records into the shared logger's first file (taking
// turns with it, and now and then finding it rotated away) and goes.
void LoggerThreads::passingLogger(int thread, int round, Outcome& outcome) {
    const std::string name = "threads/passing" + std::to_string(thread);
    ObjCreateArgs created{};
    const std::u16string wideName(name.begin(), name.end());
    if (round % 2 == 0) {
        created.name = wideName.c_str();
    } else {
        created.nameA = name.c_str();
    }
    if (module.call(0, round % 2 == 0 ? CALL_OBJ_CREATE : CALL_OBJ_CREATE_A, &created) != 1) {
        ++outcome.failedCalls;
        return;
    }
    const ObjectHandle logger = created.handle;
    outcome.failedCalls += !set(logger, u"file", filePaths_[0].c_str());
    outcome.failedCalls += !set(logger, u"format", u"$M\n");
    for (int record = 0; record < 3; ++record) {
        const std::string id = "p" + std::to_string(thread) + "." + std::to_string(round) + "." +
                               std::to_string(record);
        if (log(logger, id, record == 1)) {
            outcome.accepted.push_back(id);
        } else {
            ++outcome.refusedRecords;
        }
    }
    outcome.failedCalls += module.call(0, CALL_OBJ_DESTROY, &created.handle) != 1;
}

std::string utf8(const std::u16string& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

// The record a whole line names: the shared file logger's lines carry an identity and, in the
// bracketed form, a level name; the others carry the record alone. A statistics line names ""
// and a line that is not whole (torn, or in the wrong logger's form) names nothing.
std::optional<std::string> record_of_file_line(std::string_view line) {
    std::optional<std::string> level;
    if (line.starts_with('[')) {
        const std::size_t close = line.find("] ");
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        level = line.substr(1, close - 1);
        line.remove_prefix(close + 2);
    }
    bool identified = false;
    for (const std::u16string& ident : IDENTS) {
        const std::string prefix = utf8(ident) + (level ? ": " : " ");
        if (line.starts_with(prefix)) {
            line.remove_prefix(prefix.size());
            identified = true;
        }
    }
    if (level && !identified) {
        return std::nullopt;
    }
    if (line.starts_with(STATS_TEXT)) {
        const bool named = !level || *level == utf8(STATS_LEVEL_NAME);
        return named ? std::optional<std::string>("") : std::nullopt;
    }
    const bool shared = !line.empty() && (line[0] == 'w' || line[0] == 'n');
    const bool levelNamed =
        !level || *level == utf8(LEVEL_NAMES[0]) || *level == utf8(LEVEL_NAMES[1]);
    if (line.empty() || shared != identified || !levelNamed) {
        return std::nullopt;
    }
    return std::string(line);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(LoggerThreads, SixteenThreadsOnSharedLoggersLoseNoAcceptedRecord) {
    if (child_role() == "threads") {
        return runThreads(std::filesystem::path(child_argument()));
    }
    TempDir directory;
    ChildProcess child(ChildSetup{"threads", directory.path(), ChildOutput::PIPE, u""});
    ASSERT_TRUE(child.started());
    // Among the child's own lines, the console logger's are those of its records alone.
    std::map<std::string, int> written;
    std::string childLines;
    for (std::string line : lines_of(child.readOutput())) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.size() > 1 && line[0] == 'c' && line[1] >= '0' && line[1] <= '9') {
            ++written[line];
        } else {
            childLines += line + "\n";
        }
    }
    ASSERT_EQ(child.wait(), 0) << childLines;

    int tornLines = 0;
    std::map<std::string, std::string> files = directory.files();
    const std::vector<std::string> accepted = lines_of(files.at(ACCEPTED_LIST));
    files.erase(ACCEPTED_LIST);
    for (const auto& [name, content] : files) {
        EXPECT_TRUE(content.empty() || content.back() == '\n') << name;
        for (const std::string& line : lines_of(content)) {
            const std::optional<std::string> record = record_of_file_line(line);
            tornLines += !record;
            if (record && !record->empty()) {
                ++written[*record];
            }
        }
    }
    EXPECT_EQ(tornLines, 0);

    std::set<std::string> acceptedSet(accepted.begin(), accepted.end());
    int lost = 0;
    for (const std::string& id : accepted) {
        const auto found = written.find(id);
        const int count = found == written.end() ? 0 : found->second;
        lost += count == 0;
        EXPECT_LE(count, 1) << id << " written " << count << " times";
    }
    EXPECT_EQ(lost, 0) << "of " << accepted.size() << " accepted records";
    for (const auto& [id, count] : written) {
        EXPECT_EQ(acceptedSet.count(id), 1u) << id << " written but not accepted";
    }
    // Every kind of record was written, so the threads did meet.
    for (char kind : {'w', 'n', 'c', 'p'}) {
        EXPECT_TRUE(std::any_of(accepted.begin(), accepted.end(), [kind](const std::string& id) {
            return id[0] == kind;
        })) << kind;
    }
    std::cerr << "records accepted: " << accepted.size() << " in " << files.size() << " files\n";
}

} // namespace
