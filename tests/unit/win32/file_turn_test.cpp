// Turns at a log file across processes on Windows (src/platform/win32/file_turn.cpp): a turn that
// another process holds keeps out every spelling of the path until it is released and counts in
// the turns that both see, a holder that dies leaves the turn to the next writer, a writer waits
// out another process's rotation past its budget, and a name taken by another kind of object
// leaves the file sink to the open's own retries without losing its line.
#include "base/seams.h"
#include "base/text.h"
#include "platform/platform.h"
#include "platform/win32/file_turn_name.h"
#include "settings/logger_settings.h"
#include "support/child_process.h"
#include "support/lock_waits.h"
#include "support/temp_dir.h"
#include "unit/sink_line.h"
#include "writer/file_sink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vidiv {
namespace {

using test::ChildProcess;
using test::TempDir;
namespace fs = std::filesystem;

void publish(const std::u16string& path) {
    std::ofstream{fs::path(path)} << "1";
}

std::u16string upper_case(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
    }
    return text;
}

constexpr std::int64_t LONG_WAIT = 30000000;

// The child takes the turn of the upper-case spelling; "keep" releases it when told, "die" ends
// without releasing it, "rotate" also holds the file and marks a rotation of it until told.
void hold_turn_in_child(const std::string& role) {
    const std::u16string directory = test::child_argument();
    const std::u16string path = directory + u"\\app.log";
    platform::FileTurnAcross turn;
    ASSERT_TRUE(turn.open(upper_case(path).c_str()));
    ASSERT_TRUE(turn.take(0));
    platform::HeldLogFile file;
    if (role == "rotate") {
        const platform::LogFilePath logFilePath(path.c_str());
        ASSERT_TRUE(file.open(logFilePath, platform::LogFileLook::KIND_AND_SIZE));
        turn.markRotation();
    }
    publish(directory + u"\\held");
    if (role == "die") {
        return;
    }
    ASSERT_TRUE(test::file_appears(directory + u"\\release"));
    file.close();
    turn.release();
}

std::int64_t system_counter() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// The system's counter, noting the first reading: the file sink reads it when it begins to wait.
std::atomic<std::int64_t> firstReading{0};

std::int64_t noting_counter() {
    const std::int64_t now = system_counter();
    std::int64_t none = 0;
    firstReading.compare_exchange_strong(none, now);
    return now;
}

TEST(FileTurnAcross, HeldByAnotherProcessUnderAnySpellingUntilReleased) {
    if (test::child_role() == "keep") {
        return hold_turn_in_child("keep");
    }
    TempDir directory;
    ChildProcess child({"keep", directory.path()});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(test::file_appears(directory.join(u"held")));
    platform::FileTurnAcross turn;
    ASSERT_TRUE(turn.open(directory.join(u"app.log").c_str()));
    EXPECT_FALSE(turn.take(2000));
    // The count of the turns, which waiters read as progress, is the same for both processes.
    EXPECT_EQ(turn.turnsTaken(), 1);
    publish(directory.join(u"release"));
    ASSERT_TRUE(turn.take(LONG_WAIT));
    EXPECT_EQ(turn.turnsTaken(), 2);
    turn.release();
    EXPECT_EQ(child.wait(), 0);
}

TEST(FileTurnAcross, TurnOfADeadHolderGoesToTheNextWriter) {
    if (test::child_role() == "die") {
        return hold_turn_in_child("die");
    }
    TempDir directory;
    ChildProcess child({"die", directory.path()});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(), 0);
    platform::FileTurnAcross turn;
    ASSERT_TRUE(turn.open(directory.join(u"app.log").c_str()));
    ASSERT_TRUE(turn.take(0));
    turn.release();
    // Released for good: another thread has it at once.
    std::atomic<bool> takenElsewhere{false};
    std::thread([&] {
        platform::FileTurnAcross other;
        takenElsewhere = other.open(directory.join(u"app.log").c_str()) && other.take(0);
        if (takenElsewhere) {
            other.release();
        }
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

// The child holds the file and its turn, rotating, for several budgets after the sink began to
// wait: a sink that gave up after one budget would lose its line.
TEST(FileTurnAcross, WriterWaitsOutAnotherProcessesRotationPastItsBudget) {
    if (test::child_role() == "rotate") {
        return hold_turn_in_child("rotate");
    }
    TempDir directory;
    ChildProcess child({"rotate", directory.path()});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(test::file_appears(directory.join(u"held")));

    const std::u16string path = directory.join(u"app.log");
    LoggerSettings settings;
    settings.file = owned_copy(path.c_str());
    FileSink sink(settings);
    firstReading = 0;
    EXPECT_TRUE(seam_set("performance_counter", &noting_counter));
    std::atomic<bool> written{false};
    std::thread writer(
        [&] { written = test::write_line(sink, path.c_str(), u"after the rotation"); });
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    while (firstReading.load() == 0 ||
           system_counter() - firstReading.load() < 3 * frequency.QuadPart / 100) {
        std::this_thread::yield();
    }
    publish(directory.join(u"release"));
    writer.join();
    EXPECT_TRUE(seam_set("performance_counter", nullptr));
    EXPECT_EQ(child.wait(), 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(directory.files().at("app.log"), "after the rotation\n");
}

TEST(FileTurnAcross, NameTakenByAnotherObjectLeavesTheLineToTheOpen) {
    TempDir directory;
    const std::u16string path = directory.join(u"app.log");
    wchar_t name[platform::FILE_TURN_NAME_CAPACITY];
    platform::file_turn_name(path.c_str(), name);
    const HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, name);
    ASSERT_NE(squatter, nullptr);
    platform::FileTurnAcross turn;
    EXPECT_FALSE(turn.open(path.c_str()));

    LoggerSettings settings;
    settings.file = owned_copy(path.c_str());
    FileSink sink(settings);
    EXPECT_TRUE(test::write_line(sink, path.c_str(), u"kept"));
    CloseHandle(squatter);
    EXPECT_EQ(directory.files().at("app.log"), "kept\n");
}

} // namespace
} // namespace vidiv
