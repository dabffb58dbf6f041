// Unit tests of the record writer, the choice of its sinks and the file sink
// (src/writer/record_writer.cpp, sinks.cpp, file_sink.cpp, file_wait.cpp) over settings of the
// test's own, and of the logger's log calls (src/logger/log_calls.cpp) through customCall: the
// files read back from a temporary directory, reports from the reference host.
#include "base/seams.h"
#include "base/text.h"
#include "hostlink/due_report.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "support/held_file_waits.h"
#include "support/lock_waits.h"
#include "support/module_reports.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"
#include "writer/record_writer.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

const SentReport NO_EVENT_SOURCE{VQ_ERROR_NO_EVENT_SOURCE, u"[vqlog]"};

class RecordWriting : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        replace(settings.format, u"$M");
        useFile(u"app.log");
    }

    // A change of the settings, told to the writer as the logger tells it.
    void replace(OwnedText& field, const char16_t* value) {
        field = value != nullptr ? owned_copy(value) : OwnedText();
        writer.settingsChanged();
    }

    // Each collects its reports as the logger's lock does, so that they go out after the call.
    void closeSinks() {
        const DueReports reports;
        writer.closeSinks();
    }
    void resetSinks() {
        const DueReports reports;
        writer.resetSinks();
    }
    bool log(LogLevel level, const char16_t* format, ...) {
        va_list values;
        va_start(values, format);
        LogRecord record{};
        record.level = level;
        record.format = format;
        record.args = VQ_ARGS_FROM_VA_LIST(values);
        bool written = false;
        {
            const DueReports reports;
            written = writer.emit(record);
        }
        va_end(values);
        return written;
    }

    void useFile(std::u16string_view relative) {
        replace(settings.file, directory.join(relative).c_str());
    }
    std::string content(const std::string& name = "app.log") { return directory.files()[name]; }

    // The statistics line that a close writes now, at level 6 through the template "$M", in a
    // file of its own: empty when no wait was counted.
    std::string closingStatistics() {
        replace(settings.format, u"$M");
        settings.filter = 6;
        useFile(u"statistics.log");
        closeSinks();
        return content("statistics.log");
    }

    TempDir directory;
    LoggerSettings settings;
    RecordWriter writer{settings};
};

const std::u16string LONG_LINE(2000, u'x');

TEST_F(RecordWriting, LineIsAppendedAsUtf8WithOneLineFeed) {
    struct Case {
        const char16_t* format;
        std::string bytes;
    };
    const Case cases[] = {
        {u"plain", "plain\n"},
        {u"ends in crlf\r\n", "ends in crlf\r\n"},
        {u"\u00e9\n", "\xC3\xA9\n"},
        {u"\U0001F600", "\xF0\x9F\x98\x80\n"},
        // An unpaired surrogate costs only its own character.
        {u"a\xD800z", "a\xEF\xBF\xBDz\n"},
        {u"", "\n"},
        // Cut to the 1023 units of the line buffer.
        {LONG_LINE.c_str(), std::string(1023, 'x') + "\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(log(5, c.format));
        expected += c.bytes;
    }
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(closingStatistics(), "");
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(RecordWriting, MessageTakesTheRecordsValues) {
    ASSERT_TRUE(log(3, u"%ls=%d", u"n", 7));
    replace(settings.format, u"[$l:$L] $M");
    ASSERT_TRUE(log(-1, u"low"));
    ASSERT_TRUE(log(42, nullptr));
    settings.filter = 42;
    ASSERT_TRUE(log(42, nullptr));
    EXPECT_EQ(content(), "n=7\n[-1:NONE] low\n[42:DBG2] <empty>\n");
}

TEST_F(RecordWriting, FilterDropsRecordsAboveItAndSucceeds) {
    EXPECT_TRUE(log(6, u"dropped"));
    EXPECT_TRUE(log(5, u"kept"));
    EXPECT_TRUE(log(INT32_MIN, u"most severe"));
    EXPECT_EQ(content(), "kept\nmost severe\n");
}

TEST_F(RecordWriting, MissingDirectoriesAreMadeWithoutCountingAWait) {
    useFile(u"a/b/c/app.log");
    ASSERT_TRUE(log(5, u"deep"));
    EXPECT_TRUE(directory.entries().count("a/b/c/app.log"));
    EXPECT_EQ(closingStatistics(), "");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The variable belongs to the whole process and keeps its last value after the test, so its name
// should stay out of other tests.
void set_variable(const char* name, const char* value) {
#if defined(_WIN32)
    SetEnvironmentVariableA(name, value);
#else
    setenv(name, value, 1);
#endif
}

// The sink keeps a name's normal form while the name stays the same; a new name, or one whose
// environment references may have changed, is normalised again.
TEST_F(RecordWriting, FileNameIsATemplateOfTheRecordAndOfTheEnvironment) {
    replace(settings.file, (directory.path() + u"/$L-$i.log").c_str());
    replace(settings.ident, u"svc");
    ASSERT_TRUE(log(4, u"warned"));
    ASSERT_TRUE(log(5, u"informed"));
    ASSERT_TRUE(log(4, u"warned again"));
    replace(settings.file, (directory.path() + u"/%VIDIV_TEST_PART%.log").c_str());
    for (const char* part : {"first", "second", "first"}) {
        set_variable("VIDIV_TEST_PART", part);
        ASSERT_TRUE(log(5, u"%hs", part));
    }
    const auto files = directory.files();
    EXPECT_EQ(files.at("WARN-svc.log"), "warned\nwarned again\n");
    EXPECT_EQ(files.at("INFO-svc.log"), "informed\n");
    EXPECT_EQ(files.at("first.log"), "first\nfirst\n");
    EXPECT_EQ(files.at("second.log"), "second\n");
}

TEST_F(RecordWriting, RotationFollowsTheWriteThatReachesTheLimit) {
    settings.maxfilenum = 3;
    for (const std::int32_t limit : {0, -5}) {
        settings.maxfilesize = limit;
        ASSERT_TRUE(log(5, u"123456789"));
    }
    EXPECT_EQ(directory.files().size(), 1u);

    settings.maxfilesize = 25;
    ASSERT_TRUE(log(5, u"123456789")); // 30 bytes now: rotated
    ASSERT_TRUE(log(5, u"abc"));
    const auto files = directory.files();
    EXPECT_EQ(files.at("app.log.1"), "123456789\n123456789\n123456789\n");
    EXPECT_EQ(files.at("app.log"), "abc\n");
}

// The rule is "at or above": lines of 10 bytes rotate a file with a limit of 10 after each, one of
// 20 after the second, one of 21 only after the line that passes it.
TEST_F(RecordWriting, RotationComesWhenAWriteReachesTheLimitExactly) {
    settings.maxfilenum = 3;
    const std::string line = "123456789\n";
    const struct {
        std::int32_t limit;
        std::map<std::string, std::string> files;
    } cases[] = {
        {10, {{"10.log.2", line}, {"10.log.1", line}, {"10.log", "abc\n"}}},
        {20, {{"20.log.1", line + line}, {"20.log", "abc\n"}}},
        {21, {{"21.log.1", line + line + "abc\n"}}},
    };
    for (const auto& each : cases) {
        const std::string name = std::to_string(each.limit) + ".log";
        SCOPED_TRACE(name);
        useFile(std::u16string(name.begin(), name.end()));
        settings.maxfilesize = each.limit;
        ASSERT_TRUE(log(5, u"123456789"));
        ASSERT_TRUE(log(5, u"123456789"));
        ASSERT_TRUE(log(5, u"abc"));
        std::map<std::string, std::string> files;
        for (const auto& [file, content] : directory.files()) {
            if (file.rfind(name, 0) == 0) {
                files.emplace(file, content);
            }
        }
        EXPECT_EQ(files, each.files);
    }
}

TEST_F(RecordWriting, KeepingOneFileStartsItAfreshAtTheLimit) {
    settings.maxfilesize = 5;
    settings.maxfilenum = 1;
    ASSERT_TRUE(log(5, u"first line"));
    ASSERT_TRUE(log(5, u"two"));
    const auto files = directory.files();
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at("app.log"), "two\n");
}

TEST_F(RecordWriting, FileHeldForTheWholeBudgetIsReportedAndCounted) {
    const std::u16string path = directory.join(u"app.log");
    platform::LogFile holder{};
    ASSERT_TRUE(test::open_log_file(path, holder));
    EXPECT_FALSE(log(5, u"lost"));
    EXPECT_FALSE(log(5, u"lost again"));
    platform::log_file_close(holder);

    const SentReport busy{EACCES, u"[vqlog] ('" + path + u"')"};
    EXPECT_EQ(sent_reports(), (SentReports{busy, busy}));
    EXPECT_EQ(content(), "");
    int count = 0;
    int longest = 0;
    int average = 0;
    const std::string statistics = closingStatistics();
    ASSERT_EQ(std::sscanf(statistics.c_str(),
                          "Number of waits: %d; Maximum timeout: %d; Average timeout: %d", &count,
                          &longest, &average),
              3)
        << statistics;
    EXPECT_EQ(count, 2);
    EXPECT_GE(longest, 9);
    EXPECT_GE(average, 9);
}

// A performance counter that stands still at `now` while it is in use, so that no wait runs out of
// budget however long its thread is kept from running; `read` tells that a wait has begun.
class StillCounter {
public:
    StillCounter() {
        now.store(0);
        read.store(false);
        EXPECT_TRUE(seam_set("performance_counter", &reading));
    }
    ~StillCounter() { EXPECT_TRUE(seam_set("performance_counter", nullptr)); }
    StillCounter(const StillCounter&) = delete;
    StillCounter& operator=(const StillCounter&) = delete;

    static inline std::atomic<std::int64_t> now{0};
    static inline std::atomic<bool> read{false};

private:
    static std::int64_t reading() {
        read.store(true);
        return now.load();
    }
};

// The holder lets go only once the writer waits, and the writer's clock stands still until then.
TEST_F(RecordWriting, FileHeldForAMomentIsWrittenAfterTheWait) {
    const std::u16string path = directory.join(u"app.log");
    platform::LogFile holder{};
    ASSERT_TRUE(test::open_log_file(path, holder));
    const StillCounter counter;
    bool written = false;
    std::thread writer([&] { written = log(5, u"late"); });
    EXPECT_TRUE(becomes_true(StillCounter::read));
    StillCounter::now.store(2 * platform::performance_frequency() / 1000); // 2 ms later
    platform::log_file_close(holder);
    writer.join();

    EXPECT_TRUE(written);
    EXPECT_EQ(sent_reports(), SentReports{});
    EXPECT_EQ(content(), "late\n");
    EXPECT_EQ(closingStatistics(), "Number of waits: 1; Maximum timeout: 2; Average timeout: 2\n");
}

TEST_F(RecordWriting, FileThatCannotBeOpenedIsReportedWithoutWaiting) {
    directory.writeFile(u"plain", "a file, not a directory");
    useFile(u"plain/app.log");
    EXPECT_FALSE(log(5, u"nowhere"));
    const SentReports sent = sent_reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, ENOTDIR);
    EXPECT_EQ(closingStatistics(), "");
}

// Waits of 15, 11 and 10 ms, each of a record that is lost to a held file.
void count_waits(RecordWriting& test) {
    const HeldFileWaits held(test.directory.join(u"app.log"));
    ASSERT_TRUE(held.held());
    for (const std::int64_t milliseconds : {15, 11, 10}) {
        held.arm(milliseconds);
        EXPECT_FALSE(test.log(5, u"lost"));
    }
    host_reset();
}

// The statistics go once into the sink whose waits they count, through the filter; counting
// starts again afterwards.
TEST_F(RecordWriting, StatisticsLineIsWrittenOnceWhenTheSinksClose) {
    replace(settings.format, u"$l {$F:$I:$P} $M");
    settings.filter = 6;
    count_waits(*this);
    closeSinks();
    resetSinks();
    EXPECT_EQ(content(), "6 {:0:} Number of waits: 3; Maximum timeout: 15; Average timeout: 12\n");

    settings.filter = 5;
    count_waits(*this);
    closeSinks();
    EXPECT_EQ(content(), "6 {:0:} Number of waits: 3; Maximum timeout: 15; Average timeout: 12\n");
    EXPECT_EQ(closingStatistics(), "");
}

TEST_F(RecordWriting, ConsoleIsChosenByTheNameConInAnyCase) {
    for (const char16_t* name : {u"con", u"CON", u"cOn"}) {
        replace(settings.file, name);
        EXPECT_TRUE(log(5, u"to the console")) << u8(name);
    }
    // Windows itself opens its console device for "con" with any extension.
#if defined(_WIN32)
    const std::vector<std::u16string> files = {u"cons.txt", u"icon"};
#else
    const std::vector<std::u16string> files = {u"con.txt", u"cons.txt", u"icon"};
#endif
    for (const std::u16string& name : files) {
        useFile(name);
        ASSERT_TRUE(log(5, u"to a file"));
        EXPECT_EQ(content(u8(name)), "to a file\n");
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(RecordWriting, EventLogWithoutASourceIsReported) {
    replace(settings.file, nullptr);
    EXPECT_FALSE(log(3, u"no source"));
    EXPECT_EQ(sent_reports(), SentReports{NO_EVENT_SOURCE});
}

// Without a source a record to the event log is refused.
TEST_F(RecordWriting, ResetOpensTheEventSourceOnlyWithoutAFile) {
    resetSinks();
    replace(settings.file, nullptr);
    EXPECT_FALSE(log(3, u"not opened with a file"));
    resetSinks();
    EXPECT_TRUE(log(3, u"to the event log"));
    closeSinks();
    EXPECT_FALSE(log(3, u"closed"));
    EXPECT_EQ(sent_reports(), (SentReports{NO_EVENT_SOURCE, NO_EVENT_SOURCE}));
}

// A logger of the module, its settings written as a host writes them.
class LogCalls : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_NE(logger, nullptr);
        ASSERT_TRUE(set(u"format", u"$M"));
        useFile(u"app.log");
    }
    void TearDown() override {
        logger.reset();
        HostTest::TearDown();
    }

    bool set(const char16_t* name, const std::u16string& value) {
        ValueAssign assignment{name, value.c_str()};
        return logger->setProperty(&assignment);
    }
    void useFile(std::u16string_view relative) { set(u"file", directory.join(relative)); }
    bool log(LogLevel level, const char16_t* format) {
        LogRecord record{};
        record.level = level;
        record.format = format;
        return logger->customCall(CALL_LOG, &record, 0);
    }
    std::string content(const std::string& name = "app.log") { return directory.files()[name]; }

    TempDir directory;
    std::unique_ptr<libvqLog> logger = libvqLog::create();
};

TEST_F(LogCalls, NarrowLogCallWidensOnlyTheFormat) {
    LogRecord record{};
    record.level = 5;
    record.formatA = nullptr;
    ASSERT_TRUE(logger->customCall(CALL_LOG_A, &record, 0));
    record.formatA = "plain narrow";
    ASSERT_TRUE(logger->customCall(CALL_LOG_A, &record, 0));
    EXPECT_EQ(content(), "<empty>\nplain narrow\n");
}

// The writer keeps its templates compiled between records; a template written is compiled again.
TEST_F(LogCalls, TemplatesWrittenBetweenRecordsAreReadAgain) {
    ASSERT_TRUE(log(5, u"one"));
    ASSERT_TRUE(set(u"format", u"[B] $M"));
    ASSERT_TRUE(log(5, u"two"));
    useFile(u"c.log");
    ASSERT_TRUE(log(5, u"three"));
    EXPECT_EQ(content(), "one\n[B] two\n");
    EXPECT_EQ(content("c.log"), "[B] three\n");
}

TEST_F(LogCalls, NullRecordsAndUnknownCodesAreReported) {
    EXPECT_FALSE(logger->customCall(CALL_LOG, nullptr, 0));
    EXPECT_FALSE(logger->customCall(CALL_LOG_A, nullptr, 0));
    EXPECT_FALSE(logger->customCall(0x11010002u, nullptr, 0));
    EXPECT_EQ(sent_reports(),
              (SentReports{{EINVAL, u"[vqlog] (!ptr)"},
                           {EINVAL, u"[vqlog] (!ptr)"},
                           {VQ_ERROR_UNKNOWN_CALL, u"[vqlog] (function=11010002?)"}}));
}

TEST_F(LogCalls, DestructionWritesTheStatisticsOfRecordedWaits) {
    ASSERT_TRUE(set(u"filter", u"9"));
    {
        const HeldFileWaits held(directory.join(u"app.log"));
        ASSERT_TRUE(held.held());
        for (const std::int64_t milliseconds : {10, 12}) {
            held.arm(milliseconds);
            EXPECT_FALSE(log(5, u"lost"));
        }
    }
    logger.reset();
    EXPECT_EQ(content(), "Number of waits: 2; Maximum timeout: 12; Average timeout: 11\n");
}

// The report goes out after the lock is released: a host that logs from its report handler
// through the same logger is not held up by it.
TEST_F(LogCalls, ReportHandlerMayLogThroughTheSameLogger) {
    struct Context {
        LogCalls* test;
        std::atomic<int> depth{0};
    } context{this};
    host_set_report_hook(
        [](const HostCall*, void* raw) {
            auto* context = static_cast<Context*>(raw);
            if (context->depth.fetch_add(1) == 0) {
                context->test->useFile(u"handled.log");
                context->test->log(5, u"from the handler");
            }
        },
        &context);
    directory.writeFile(u"plain", "a file, not a directory");
    useFile(u"plain/app.log");
    EXPECT_FALSE(log(3, u"nowhere"));
    host_set_report_hook(nullptr, nullptr);
    EXPECT_EQ(content("handled.log"), "from the handler\n");
}

} // namespace
} // namespace vidiv
