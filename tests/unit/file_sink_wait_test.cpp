// Unit tests of the file sink's wait for a file that another writer rotates meanwhile
// (src/writer/file_sink.cpp, file_wait.cpp): two sinks of different size limits on one file, the
// test in the place of the one with the smaller limit, rotating the file while the other waits;
// and the budget of one record's wait, which another writer's rotation starts again up to a limit.
// The performance counter stands still for the test, or moves only when the test moves it.
#include "base/seams.h"
#include "base/text.h"
#include "platform/platform.h"
#include "settings/logger_settings.h"
#include "support/lock_waits.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"
#include "unit/sink_line.h"
#include "util/rotation.h"
#include "writer/file_sink.h"
#include "writer/file_wait.h"

#if !defined(_WIN32)
#include "unit/posix/lock_hook.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace vidiv {
namespace {

using test::TempDir;

std::atomic<bool> counterRead{false};

std::int64_t still_counter() {
    counterRead = true;
    return 0;
}

class StillCounter {
public:
    StillCounter() {
        counterRead = false;
        EXPECT_TRUE(seam_set("performance_counter", &still_counter));
    }
    ~StillCounter() { EXPECT_TRUE(seam_set("performance_counter", nullptr)); }
    StillCounter(const StillCounter&) = delete;
    StillCounter& operator=(const StillCounter&) = delete;
};

LoggerSettings file_settings(const std::u16string& path, std::int32_t maxfilesize) {
    LoggerSettings settings;
    settings.file = owned_copy(path.c_str());
    settings.maxfilesize = maxfilesize;
    settings.maxfilenum = 3;
    return settings;
}

// The held file, written up to the small limit, goes to ".1" through its holder and is let go,
// as the sink of the small limit does after its write. The sink of the large limit, which began
// to wait before, must not add its line to that fresh backup, although it is far below its limit.
TEST(FileSinkWait, FileRotatedAwayDuringTheWaitGetsNoLine) {
    TempDir directory;
    const std::u16string path = directory.join(u"app.log");
    const LoggerSettings large = file_settings(path, 1 << 20);
    FileSink waiting(large);

    // Held by the bare calls: the rotation lets go of it on the writer's thread, and an owner's
    // hold counts in the lock order of the thread that took it.
    platform::LogFile held{};
    ASSERT_TRUE(test::open_log_file(path, held));
    ASSERT_TRUE(platform::log_file_write(held, "small\n", 6, 0));
    const auto rotate = [&] {
        rotate_backups(path.c_str(), 3, &held);
        platform::log_file_close(held);
    };

    const StillCounter still;
#if !defined(_WIN32)
    // POSIX: the rotation between the waiting sink's open and its lock, on its first try after
    // the unwaited one; Windows opens and holds a file in one step.
    test::run_before_lock(1, rotate);
#endif
    std::atomic<bool> written{false};
    std::thread writer([&] { written = test::write_line(waiting, path.c_str(), u"large"); });
#if defined(_WIN32)
    ASSERT_TRUE(test::becomes_true(counterRead));
    rotate();
#endif
    writer.join();

    EXPECT_TRUE(written);
    const auto files = directory.files();
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("app.log.1"), "small\n");
    EXPECT_EQ(files.at("app.log"), "large\n");
}

std::atomic<std::int64_t> setMicroseconds{0};

std::int64_t set_counter() {
    return setMicroseconds.load() * platform::performance_frequency() / 1000000;
}

TEST(FileWaitBudget, RotationsStartItAgainUntilTheLimit) {
    setMicroseconds = 0;
    EXPECT_TRUE(seam_set("performance_counter", &set_counter));
    FileWait wait;
    wait.begin();
    setMicroseconds = 9000;
    EXPECT_EQ(wait.microsecondsLeft(), 1000);
    EXPECT_TRUE(wait.startBudgetAgain());
    EXPECT_EQ(wait.microsecondsLeft(), 10000);
    setMicroseconds = 25000;
    EXPECT_EQ(wait.microsecondsLeft(), 0);

    setMicroseconds = TURN_WAIT_LIMIT_MICROSECONDS - 1;
    EXPECT_TRUE(wait.startBudgetAgain());
    setMicroseconds = TURN_WAIT_LIMIT_MICROSECONDS;
    EXPECT_FALSE(wait.startBudgetAgain());
    EXPECT_EQ(wait.microsecondsLeft(), 9999);

    // The whole wait counts, in milliseconds.
    WaitStatistics waits;
    wait.countIn(waits);
    EXPECT_TRUE(seam_set("performance_counter", nullptr));
    char16_t line[128];
    ASSERT_TRUE(waits.takeLine(line, 128));
    EXPECT_NE(std::u16string(line).find(u"Maximum timeout: 1000;"), std::u16string::npos);
}

} // namespace
} // namespace vidiv
