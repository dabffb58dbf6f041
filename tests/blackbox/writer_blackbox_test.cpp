// Black-box tests of the record writer: the built module driven through its entry alone, its
// logger configured by property writes, its lines read back from the files it writes, from the
// output of a child process that logs to the console, and from the reports of the reference host.
// A file that another process holds is held by a child of this program, as another writer holds it.
#include "support/child_process.h"
#include "support/host_fixture.h"
#include "support/lock_waits.h"
#include "support/module_loader.h"
#include "support/module_reports.h"
#include "support/multibyte_sample.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

using namespace vidiv::test;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vidiv::test::ChildOutput;
using vidiv::test::ChildProcess;
using vidiv::test::ChildSetup;
using vidiv::test::TempDir;

// Holds the file as every writer of it must ask for it: alone (no sharing; flock on POSIX).
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) {
#if defined(_WIN32)
        handle_ = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        held_ = handle_ != INVALID_HANDLE_VALUE;
#else
        descriptor_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        held_ = descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
#endif
    }
    ~HeldFile() {
#if defined(_WIN32)
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
#else
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const {
        return held_;
    }

private:
    bool held_ = false;
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int descriptor_ = -1;
#endif
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Writer : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(module.loaded());
        ObjCreateArgs record{};
        record.name = u"writer";
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        logger = record.handle;
        set(u"format", u"$M");
    }
    void TearDown() override {
        destroy();
        HostTest::TearDown();
    }

    void destroy() {
        if (logger != 0) {
            EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &logger), 1);
            logger = 0;
        }
    }
    void set(const char16_t* name, const std::u16string& value) {
        ValueAssign assignment{name, value.c_str()};
        ASSERT_EQ(module.call(logger, CALL_OBJ_SET, &assignment), 1) << u8(name);
    }
    fs::path file(const std::u16string& name) const { return fs::path(directory.join(name)); }

    LoadedModule module;
    TempDir directory;
    ObjectHandle logger = 0;
};

// The child's part: hold the file named by the argument ("MILLISECONDS PATH") from another
// process, with a marker file beside it once it is held, for that long or, with 0, until a file
// PATH.release appears.
void hold_file_as_child() {
    const std::u16string argument = vidiv::test::child_argument();
    const std::size_t blank = argument.find(u' ');
    const int milliseconds = std::stoi(std::string(argument.begin(), argument.begin() + blank));
    const fs::path path(argument.substr(blank + 1));
    HeldFile held(path);
    ASSERT_TRUE(held.held());
    // Made whole under another name first: the parent removes it as soon as it appears.
    const fs::path part = fs::path(path).concat(".held.part");
    std::ofstream(part) << "held";
    fs::rename(part, fs::path(path).concat(".held"));
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    const fs::path release = fs::path(path).concat(".release");
    while (!fs::exists(release)) {
        std::this_thread::sleep_for(1ms);
    }
}

// Starts a child that holds `path` for `milliseconds` (0: until release_child) and returns once
// it holds it.
std::unique_ptr<ChildProcess> hold_in_child(const fs::path& path, int milliseconds) {
    const std::string digits = std::to_string(milliseconds);
    auto child = std::make_unique<ChildProcess>(
        ChildSetup{"hold", std::u16string(digits.begin(), digits.end()) + u" " + path.u16string()});
    const fs::path marker = fs::path(path).concat(".held");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(fs::remove(marker)) << "the child did not hold the file";
    return child;
}

// Lets a child that holds `path` until told go, and waits for it to end.
void release_child(ChildProcess& child, const fs::path& path) {
    const fs::path release = fs::path(path).concat(".release");
    std::ofstream(release) << "release";
    EXPECT_EQ(child.wait(), 0);
    fs::remove(release);
}

TEST_F(Writer, FileHeldByAnotherProcessIsReportedAfterTheBudgetAndCounted) {
    if (vidiv::test::child_role() == "hold") {
        return hold_file_as_child();
    }
    const fs::path path = file(u"held.log");
    set(u"file", path.u16string());
    set(u"filter", u"6");
    {
        auto holder = hold_in_child(path, 0);
        EXPECT_EQ(module.log(logger, 5, u"lost"), 0);
        EXPECT_EQ(module.log(logger, 5, u"lost too"), 0);
        release_child(*holder, path);
    }
    const SentReport busy{EACCES, u"[vqlog] ('" + path.u16string() + u"')"};
    EXPECT_EQ(sent_reports(), (SentReports{busy, busy}));
    EXPECT_EQ(module.log(logger, 5, u"written"), 1);
    destroy();
    const std::string content = read_file(path);
    EXPECT_EQ(content.rfind("written\nNumber of waits: 2; Maximum timeout: ", 0), 0u) << content;
}

// Whether a record meets the file still held, and whether the child lets go within the budget,
// depends on how the two processes are scheduled: each record is written (after a wait or without
// one) or lost and reported after a counted wait, all of which are right. What holds whatever the
// schedule: the written lines in order, then the count of the waits, at least one for each lost
// record. (The unit suite's test of the same name holds the schedule still and shows the write
// after the wait.)
TEST_F(Writer, FileHeldForAMomentIsWrittenAfterTheWait) {
    if (vidiv::test::child_role() == "hold") {
        return hold_file_as_child();
    }
    const fs::path path = file(u"busy.log");
    set(u"file", path.u16string());
    set(u"filter", u"6");
    const SentReport busy{EACCES, u"[vqlog] ('" + path.u16string() + u"')"};
    constexpr int ATTEMPTS = 5;
    std::string expected;
    int lost = 0;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        auto holder = hold_in_child(path, 5);
        if (module.log(logger, 5, u"after the wait") == 1) {
            expected += "after the wait\n";
        } else {
            ++lost;
            EXPECT_EQ(sent_reports().back(), busy);
        }
        EXPECT_EQ(holder->wait(), 0);
    }
    destroy();
    const std::string content = read_file(path);
    ASSERT_EQ(content.rfind(expected, 0), 0u) << content;
    const std::string statistics = content.substr(expected.size());
    if (statistics.empty()) {
        EXPECT_EQ(lost, 0);
        return;
    }
    const std::string prefix = "Number of waits: ";
    ASSERT_EQ(statistics.rfind(prefix, 0), 0u) << content;
    const int waits = std::stoi(statistics.substr(prefix.size()));
    EXPECT_GE(waits, std::max(lost, 1)) << content;
    EXPECT_LE(waits, ATTEMPTS) << content;
}

// One statistics line per sink change, into the sink whose waits it counts; none when nothing
// waited since. The waits are those of records that the budget gave up on, which always count.
TEST_F(Writer, StatisticsGoIntoTheSinkTheyCountOnceEachChange) {
    if (vidiv::test::child_role() == "hold") {
        return hold_file_as_child();
    }
    const fs::path first = file(u"first.log");
    const fs::path second = file(u"second.log");
    set(u"file", first.u16string());
    set(u"filter", u"6");
    const auto waitOnce = [&](const fs::path& path) {
        auto holder = hold_in_child(path, 0);
        EXPECT_EQ(module.log(logger, 5, u"lost"), 0);
        release_child(*holder, path);
    };
    waitOnce(first);
    set(u"ident", u"renamed");
    set(u"ident", u"again");
    waitOnce(first);
    set(u"file", second.u16string());
    set(u"file", first.u16string());
    destroy();
    const std::string content = read_file(first);
    EXPECT_EQ(content.rfind("Number of waits: 1; ", 0), 0u) << content;
    EXPECT_NE(content.find("\nNumber of waits: 1; "), std::string::npos) << content;
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2) << content;
    EXPECT_FALSE(fs::exists(second));
}

// Lines of 29 bytes and a limit of 100: every fourth write rotates.
TEST_F(Writer, RotatedFilesKeepTheNewestLinesInOrder) {
    const fs::path path = file(u"logs/app.log");
    set(u"file", path.u16string());
    set(u"maxfilesize", u"100");
    set(u"maxfilenum", u"3");
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(module.log(logger, 5, u"line %02d of the rotation test", i), 1);
    }
    const auto linesOf = [](int first, int count) {
        std::string text;
        for (int i = first; i < first + count; ++i) {
            text += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                    " of the rotation test\n";
        }
        return text;
    };
    EXPECT_EQ(read_file(file(u"logs/app.log.2")), linesOf(20, 4));
    EXPECT_EQ(read_file(file(u"logs/app.log.1")), linesOf(24, 4));
    EXPECT_EQ(read_file(path), linesOf(28, 2));
    EXPECT_FALSE(fs::exists(file(u"logs/app.log.3")));
}

TEST_F(Writer, UnknownCustomCallIsReported) {
    EXPECT_EQ(module.call(logger, 0x11010002u, nullptr), 0);
    EXPECT_EQ(sent_reports(), (SentReports{{0x1011, u"[vqlog] (function=11010002?)"}}));
}

TEST_F(Writer, NarrowLogCallWidensItsFormat) {
    const fs::path path = file(u"narrow.log");
    set(u"file", path.u16string());
    LogRecord record{};
    record.level = 5;
    ASSERT_EQ(module.call(logger, CALL_LOG_A, &record), 1);
    record.formatA = "no values";
    ASSERT_EQ(module.call(logger, CALL_LOG_A, &record), 1);
    // Only the format is widened: a bare "%s" or "%c" takes a wide value, as in a wide format.
    ASSERT_EQ(module.log(logger, 5, "%hs|%hc|%ls|%s|%c|%S", "narrow", 'n', u"wide", u"bare", u'w',
                         "other"),
              1);
    EXPECT_EQ(read_file(path), "<empty>\nno values\nnarrow|n|wide|bare|w|other\n");
}

// A CALL_LOG_A record of level 5 from `file` and `function`, the values for the format following
// it.
std::int32_t log_narrow(Writer& test, const char* file, const char* function, const char* format,
                        ...) {
    LogRecord record{};
    record.level = 5;
    record.file = file;
    record.function = function;
    record.formatA = format;
    va_list values;
    va_start(values, format);
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = test.module.call(test.logger, CALL_LOG_A, &record);
    va_end(values);
    return result;
}

// A byte that the locale cannot convert costs nothing but itself: in the format, in a "%hs" value
// and in the source position each becomes U+FFFD, and the rest of the line is written.
TEST_F(Writer, UnconvertibleNarrowBytesLoseNothingElse) {
    if (std::setlocale(LC_ALL, MULTIBYTE_SAMPLE.locale) == nullptr) {
        GTEST_SKIP() << "no locale " << MULTIBYTE_SAMPLE.locale;
    }
    const fs::path path = file(u"replaced.log");
    set(u"file", path.u16string());
    set(u"format", u"$F:$P $M");
    const std::string value = std::string("v\xFF") + MULTIBYTE_SAMPLE.narrow + "w";
    const std::int32_t result = log_narrow(*this, "src\xFF.c", "run\xFF",
                                           "a\xFF"
                                           "b %hs end",
                                           value.c_str());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(result, 1);
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(read_file(path), "src" + replacement + ".c:run" + replacement + " a" + replacement +
                                   "b v" + replacement +
                                   u8(std::u16string(1, MULTIBYTE_SAMPLE.wide)) + "w end\n");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The child's part: log one line of each level to the console, coloured.
void log_levels_to_console(Writer& test) {
    test.set(u"file", u"CON");
    test.set(u"coloring", u"1");
    test.set(u"filter", u"9");
    for (LogLevel level : {-1, 2, 4, 6, 9}) {
        EXPECT_EQ(test.module.log(test.logger, level, u"level %d \u00e9\r\n", level), 1);
    }
}

TEST_F(Writer, RedirectedConsoleGetsTheUtf8LinesWithoutColours) {
    if (vidiv::test::child_role() == "console") {
        return log_levels_to_console(*this);
    }
    ChildProcess child(ChildSetup{"console", u"", ChildOutput::PIPE, u""});
    const std::string output = child.readOutput();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_NE(output.find("level -1 \xC3\xA9\r\nlevel 2 \xC3\xA9\r\nlevel 4 \xC3\xA9\r\n"
                          "level 6 \xC3\xA9\r\nlevel 9 \xC3\xA9\r\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
}

// A logger without a file writes to the event log. Where the entries can be seen, a script runs
// this test and reads them: Wine's trace of each ReportEventW (wine_event_log.cmake), or a real
// syslog daemon in the POSIX unit suite.
TEST_F(Writer, EveryLevelGoesToTheEventLogWithoutAFile) {
    set(u"filter", u"9");
    for (LogLevel level : {-1, 0, 3, 4, 7, 9}) {
        EXPECT_EQ(module.log(logger, level, u"level %d", level), 1);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

} // namespace
