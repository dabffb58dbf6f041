// Unit tests of the turns that the file sinks of one process take at a file
// (src/writer/file_turns.cpp, file_sink.cpp): while the test holds a file, the writers that queue
// behind the one at the file spend their budget there and are refused once it is spent, each
// counting its whole wait; and a file that nobody holds is written at once, also when its path
// shared a turn with the held one in a table of turns by hash. The performance counter moves
// only when the test moves it; the test learns that a writer waits when it reads the counter.
#include "base/seams.h"
#include "base/text.h"
#include "entry/entry.h"
#include "platform/platform.h"
#include "settings/logger_settings.h"
#include "support/bounded_call.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"
#include "unit/sink_line.h"
#include "unit/waiting_writers.h"
#include "writer/file_sink.h"
#include "writer/file_wait.h"

#if defined(_WIN32)
#include "platform/file_turn.h"
#else
#include "unit/posix/lock_hook.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using test::TempDir;

using test::becomes_at_least;
using test::counterMicroseconds;
using test::FileHold;
using test::LoggersAtOneFile;
using test::SetCounter;
using test::waitingThreads;

// A logger's file sink of its own, writing one line from a thread of its own.
struct Writer {
    explicit Writer(const std::u16string& path, std::int32_t maxfilesize = 0,
                    std::int32_t maxfilenum = 0)
        : sink(settings) {
        settings.file = owned_copy(path.c_str());
        settings.maxfilesize = maxfilesize;
        settings.maxfilenum = maxfilenum;
        name = path;
    }
    void start(const char16_t* line) {
        thread =
            std::thread([this, line] { written = test::write_line(sink, name.c_str(), line); });
    }

    LoggerSettings settings;
    FileSink sink;
    std::u16string name;
    std::thread thread;
    std::atomic<bool> written{false};
};

// Without the time in the queue in their budget, the queued writers would start a budget of
// their own at the file only once the counter had moved on, and wait for ever at its reading.
TEST(FileTurns, QueuedWritersOfAHeldFileAreRefusedWithinTheirBudget) {
    constexpr int WRITERS = 8;
    TempDir directory;
    const std::u16string path = directory.join(u"busy.log");
    FileHold hold(path);
    ASSERT_TRUE(hold.held());
    const SetCounter counter;
    std::vector<std::unique_ptr<Writer>> writers;
    for (int index = 0; index < WRITERS; ++index) {
        writers.push_back(std::make_unique<Writer>(path));
        writers.back()->start(u"lost");
    }
    ASSERT_TRUE(becomes_at_least(waitingThreads, WRITERS)) << "not every writer began to wait";
    counterMicroseconds = FILE_WAIT_BUDGET_MICROSECONDS;
    ASSERT_TRUE(test::returns_in_time([&] {
        for (auto& writer : writers) {
            writer->thread.join();
        }
    }));
    hold.release();
    for (auto& writer : writers) {
        EXPECT_FALSE(writer->written);
        // The whole wait, queue and file, in the writer's own statistics.
        char16_t line[128];
        ASSERT_TRUE(writer->sink.takeStatistics(line, 128));
        EXPECT_EQ(std::u16string(line),
                  u"Number of waits: 1; Maximum timeout: 10; Average timeout: 10");
    }
    EXPECT_EQ(directory.files().at("busy.log"), "");
}

// The old table's hash of a path: FNV-1a over its units, into 64 turns.
std::uint32_t old_turn_of(const std::u16string& path) {
    std::uint32_t hash = 2166136261u;
    for (const char16_t unit : path) {
        hash = (hash ^ unit) * 16777619u;
    }
    return hash % 64;
}

TEST(FileTurns, FreeFileIsWrittenWhileAnotherOfTheSameHashIsHeld) {
    TempDir directory;
    const std::u16string busy = directory.join(u"x.log");
    std::u16string free;
    for (int index = 0; free.empty(); ++index) {
        const std::string number = std::to_string(index);
        const std::u16string candidate =
            directory.join(u"y" + std::u16string(number.begin(), number.end()) + u".log");
        if (old_turn_of(candidate) == old_turn_of(busy)) {
            free = candidate;
        }
    }
    FileHold hold(busy);
    ASSERT_TRUE(hold.held());
    const SetCounter counter;
    Writer waiting(busy);
    waiting.start(u"after the hold");
    ASSERT_TRUE(becomes_at_least(waitingThreads, 1));

    Writer other(free);
    bool written = false;
    ASSERT_TRUE(test::returns_in_time(
        [&] { written = test::write_line(other.sink, free.c_str(), u"at once"); }));
    EXPECT_TRUE(written);
    hold.release();
    waiting.thread.join();
    EXPECT_TRUE(waiting.written);
    const auto files = directory.files();
    EXPECT_EQ(files.at("x.log"), "after the hold\n");
    EXPECT_EQ(files.size(), 2u);
}

// Writers that meet at a free file take the turn in turns of their own, queue behind one another
// and hand it on: a hand-over missed as the holder gives the turn back would leave a writer asleep
// or refused, and a line taken twice or never would show in the file.
TEST(FileTurns, WritersMeetingAtAFreeFileLoseNoLineAndKeepTheirOrder) {
    constexpr int WRITERS = 6;
    constexpr int LINES = 200;
    TempDir directory;
    const std::u16string path = directory.join(u"app.log");
    std::vector<std::unique_ptr<Writer>> writers;
    std::atomic<int> refused{0};
    for (int index = 0; index < WRITERS; ++index) {
        writers.push_back(std::make_unique<Writer>(path));
    }
    ASSERT_TRUE(test::returns_in_time([&] {
        std::vector<std::thread> threads;
        for (int index = 0; index < WRITERS; ++index) {
            threads.emplace_back([&, index] {
                for (int number = 0; number < LINES; ++number) {
                    const std::string text = std::to_string(index) + " " + std::to_string(number);
                    const std::u16string line(text.begin(), text.end());
                    if (!test::write_line(writers[index]->sink, path.c_str(), line.c_str())) {
                        ++refused;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }));
    EXPECT_EQ(refused, 0);
    std::vector<int> next(WRITERS, 0);
    std::istringstream content(directory.files().at("app.log"));
    for (std::string line; std::getline(content, line);) {
        std::istringstream fields(line);
        int index = -1;
        int number = -1;
        fields >> index >> number;
        ASSERT_TRUE(index >= 0 && index < WRITERS) << line;
        EXPECT_EQ(number, next[index]) << "writer " << index;
        next[index] = number + 1;
    }
    EXPECT_EQ(next, std::vector<int>(WRITERS, LINES));
}

// The opens that got the file at `path` since it was made: on Windows the turns across processes
// taken at it, one for each open; on POSIX the exclusive locks of the program, one for each open
// that got its file.
class OpensSeen {
public:
    explicit OpensSeen(const std::u16string& path) {
#if defined(_WIN32)
        EXPECT_TRUE(turn_.open(path.c_str()));
        start_ = turn_.turnsTaken();
#else
        static_cast<void>(path);
        start_ = test::exclusive_locks_taken();
#endif
    }
    std::int64_t count() const {
#if defined(_WIN32)
        return turn_.turnsTaken() - start_;
#else
        return test::exclusive_locks_taken() - start_;
#endif
    }

private:
#if defined(_WIN32)
    platform::FileTurnAcross turn_;
#endif
    std::int64_t start_ = 0;
};

struct QueuedLine {
    const char16_t* text;
    std::int32_t maxfilesize;
    std::int32_t maxfilenum;
};

struct BatchCase {
    const char* name;
    std::vector<QueuedLine> lines;
    std::map<std::string, std::string> files;
    std::int64_t opens;
};

// Each line comes from a logger of its own, queueing while the test holds the file, the next
// only once the one before waits: the first to come writes them all in the order they came, in
// one open, until a line brings the file to its own limit; after the rotation the next holder
// opens the new file.
TEST(FileTurns, LinesQueuedBehindTheHolderAreWrittenInItsOpen) {
    const BatchCase cases[] = {
        {"four loggers without a limit",
         {{u"one", 0, 0}, {u"two", 0, 0}, {u"three", 0, 0}, {u"four", 0, 0}},
         {{"app.log", "one\ntwo\nthree\nfour\n"}},
         1},
        {"the limit of the second line rotates after it",
         {{u"one", 0, 0}, {u"two", 8, 3}, {u"three", 0, 0}},
         {{"app.log.1", "one\ntwo\n"}, {"app.log", "three\n"}},
         2},
        {"the holder's own limit is not the others'",
         {{u"one", 1000, 3}, {u"two", 0, 0}, {u"three", 6, 3}, {u"four", 1000, 3}},
         {{"app.log.1", "one\ntwo\nthree\n"}, {"app.log", "four\n"}},
         2},
    };
    for (const BatchCase& batch : cases) {
        SCOPED_TRACE(batch.name);
        TempDir directory;
        const std::u16string path = directory.join(u"app.log");
        FileHold hold(path);
        ASSERT_TRUE(hold.held());
        const OpensSeen opens(path);
        const SetCounter counter;
        std::vector<std::unique_ptr<Writer>> writers;
        for (const QueuedLine& line : batch.lines) {
            writers.push_back(std::make_unique<Writer>(path, line.maxfilesize, line.maxfilenum));
            writers.back()->start(line.text);
            ASSERT_TRUE(becomes_at_least(waitingThreads, static_cast<int>(writers.size())));
        }
        hold.release();
        ASSERT_TRUE(test::returns_in_time([&] {
            for (auto& writer : writers) {
                writer->thread.join();
            }
        }));
        for (auto& writer : writers) {
            EXPECT_TRUE(writer->written);
        }
        EXPECT_EQ(directory.files(), batch.files);
        EXPECT_EQ(opens.count(), batch.opens);
    }
}

// The threads of one logger do not wait for each other's writes: each queues at the held file
// behind the one before, and the first writes them all, in order, in one open.
TEST_F(LoggersAtOneFile, ThreadsOfOneLoggerQueueAtTheFileAndAreWrittenInOneOpen) {
    const ObjectHandle logger = create(u"threads");
    const std::u16string path = directory.join(u"app.log");
    FileHold hold(path);
    ASSERT_TRUE(hold.held());
    const OpensSeen opens(path);
    const SetCounter counter;
    std::vector<std::thread> threads;
    std::atomic<int> answered{0};
    for (const char16_t* text : {u"one", u"two", u"three", u"four"}) {
        threads.emplace_back([&answered, logger, text] { answered += log(logger, text); });
        ASSERT_TRUE(becomes_at_least(waitingThreads, static_cast<int>(threads.size())));
    }
    hold.release();
    ASSERT_TRUE(test::returns_in_time([&] {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }));
    EXPECT_EQ(answered, 4);
    EXPECT_EQ(lines("app.log"), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(opens.count(), 1);
}

// A change of the file and a destroy of loggers whose lines wait come after those lines, which go
// to the file they were built for, each logger's statistics line (its one wait, in a counter
// that stood still) after them.
TEST_F(LoggersAtOneFile, SettingsChangeAndDestroyMeetTheirWaitingLines) {
    const ObjectHandle holder = create(u"holder");
    const ObjectHandle changed = create(u"changed");
    ObjectHandle destroyed = create(u"destroyed");
    loggers.pop_back();
    const std::u16string path = directory.join(u"app.log");
    FileHold hold(path);
    ASSERT_TRUE(hold.held());
    const SetCounter counter;
    std::vector<std::thread> threads;
    std::atomic<int> answered{0};
    const std::pair<ObjectHandle, const char16_t*> records[] = {
        {holder, u"first"}, {changed, u"second"}, {destroyed, u"third"}};
    for (const auto& record : records) {
        threads.emplace_back([&answered, record] { answered += log(record.first, record.second); });
        ASSERT_TRUE(becomes_at_least(waitingThreads, static_cast<int>(threads.size())));
    }
    threads.emplace_back([&] { answered += set(changed, u"file", directory.join(u"other.log")); });
    threads.emplace_back([&] { answered += ModuleEntry(0, CALL_OBJ_DESTROY, &destroyed, 0); });
    hold.release();
    ASSERT_TRUE(test::returns_in_time([&] {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }));
    EXPECT_EQ(answered, 5);
    EXPECT_EQ(log(changed, u"after the change"), 1);

    std::vector<std::string> found = lines("app.log");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + 3),
              (std::vector<std::string>{"first", "second", "third"}));
    for (std::size_t at = 3; at < 5; ++at) {
        EXPECT_EQ(found[at], "Number of waits: 1; Maximum timeout: 0; Average timeout: 0");
    }
    EXPECT_EQ(lines("other.log"), std::vector<std::string>{"after the change"});
}

} // namespace
} // namespace vidiv
