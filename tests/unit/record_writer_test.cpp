// Unit tests of the record writer and the file sink (src/writer/record_writer.cpp, file_sink.cpp,
// file_wait.cpp; src/logger/log_calls.cpp): the logger's settings set directly, records through
// customCall, the files read back from a temporary directory, reports from the reference host.
#include "base/memory.h"
#include "base/seams.h"
#include "base/text.h"
#include "logger/logger.h"
#include "module/object_guard.h"
#include "platform/platform.h"
#include "support/lock_waits.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;
using namespace std::chrono_literals;

struct LoggerDeleter {
    void operator()(libvqLog* logger) const { delete logger; }
};
using Logger = std::unique_ptr<libvqLog, LoggerDeleter>;

void replace(OwnedText& field, const char16_t* value) {
    field = value != nullptr ? owned_copy(value) : OwnedText();
}

class RecordWriter : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_NE(logger, nullptr);
        replace(logger->settings.format, u"$M");
        useFile(u"app.log");
    }
    void TearDown() override {
        logger.reset();
        HostTest::TearDown();
    }

    // Under the lock, as a property write makes them.
    void closeSinks() {
        ExclusiveGuard guard(*logger);
        logger->writer.closeSinks(guard.report());
    }
    void resetSinks() {
        ExclusiveGuard guard(*logger);
        logger->writer.resetSinks(guard.report());
    }

    void useFile(std::u16string_view relative) {
        replace(logger->settings.file, directory.join(relative).c_str());
    }

    bool log(LogLevel level, const char16_t* format, ...) {
        va_list values;
        va_start(values, format);
        LogRecord record{};
        record.level = level;
        record.format = format;
        record.args = VQ_ARGS_FROM_VA_LIST(values);
        const bool written = logger->customCall(CALL_LOG, &record, 0);
        va_end(values);
        return written;
    }

    std::string content(const std::string& name = "app.log") { return directory.files()[name]; }

    TempDir directory;
    Logger logger{libvqLog::create()};
};

TEST_F(RecordWriter, LineIsAppendedAsUtf8WithOneLineFeed) {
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
    };
    std::string expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(log(5, c.format));
        expected += c.bytes;
    }
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(logger->writer.fileSink().waits().count, 0);
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(RecordWriter, MessageTakesTheRecordsValues) {
    ASSERT_TRUE(log(3, u"%ls=%d", u"n", 7));
    replace(logger->settings.format, u"[$l:$L] $M");
    ASSERT_TRUE(log(-1, u"low"));
    ASSERT_TRUE(log(42, nullptr));
    logger->settings.filter = 42;
    ASSERT_TRUE(log(42, nullptr));
    EXPECT_EQ(content(), "n=7\n[-1:NONE] low\n[42:DBG2] <empty>\n");
}

TEST_F(RecordWriter, FilterDropsRecordsAboveItAndSucceeds) {
    EXPECT_TRUE(log(6, u"dropped"));
    EXPECT_TRUE(log(5, u"kept"));
    EXPECT_TRUE(log(INT32_MIN, u"most severe"));
    EXPECT_EQ(content(), "kept\nmost severe\n");
}

TEST_F(RecordWriter, MissingDirectoriesAreMadeWithoutCountingAWait) {
    useFile(u"a/b/c/app.log");
    ASSERT_TRUE(log(5, u"deep"));
    EXPECT_TRUE(directory.entries().count("a/b/c/app.log"));
    EXPECT_EQ(logger->writer.fileSink().waits().count, 0);
    EXPECT_EQ(sent_reports(), SentReports{});
}

void set_variable(const char* name, const char* value) {
#if defined(_WIN32)
    SetEnvironmentVariableA(name, value);
#else
    setenv(name, value, 1);
#endif
}

// The sink keeps a name's normal form while the name stays the same; a new name, or one whose
// environment references may have changed, is normalised again.
TEST_F(RecordWriter, FileNameIsATemplateOfTheRecordAndOfTheEnvironment) {
    replace(logger->settings.file, (directory.path() + u"/$L-$i.log").c_str());
    replace(logger->settings.ident, u"svc");
    ASSERT_TRUE(log(4, u"warned"));
    ASSERT_TRUE(log(5, u"informed"));
    ASSERT_TRUE(log(4, u"warned again"));
    replace(logger->settings.file, (directory.path() + u"/%VIDIV_TEST_PART%.log").c_str());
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

TEST_F(RecordWriter, RotationFollowsTheWriteThatReachesTheLimit) {
    logger->settings.maxfilenum = 3;
    for (const std::int32_t limit : {0, -5}) {
        logger->settings.maxfilesize = limit;
        ASSERT_TRUE(log(5, u"123456789"));
    }
    EXPECT_EQ(directory.files().size(), 1u);

    logger->settings.maxfilesize = 25;
    ASSERT_TRUE(log(5, u"123456789")); // 30 bytes now: rotated
    ASSERT_TRUE(log(5, u"abc"));
    const auto files = directory.files();
    EXPECT_EQ(files.at("app.log.1"), "123456789\n123456789\n123456789\n");
    EXPECT_EQ(files.at("app.log"), "abc\n");
}

TEST_F(RecordWriter, KeepingOneFileStartsItAfreshAtTheLimit) {
    logger->settings.maxfilesize = 5;
    logger->settings.maxfilenum = 1;
    ASSERT_TRUE(log(5, u"first line"));
    ASSERT_TRUE(log(5, u"two"));
    const auto files = directory.files();
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at("app.log"), "two\n");
}

TEST_F(RecordWriter, FileHeldForTheWholeBudgetIsReportedAndCounted) {
    const std::u16string path = directory.join(u"app.log");
    platform::LogFile holder{};
    ASSERT_TRUE(platform::log_file_open(path.c_str(), holder));
    EXPECT_FALSE(log(5, u"lost"));
    EXPECT_FALSE(log(5, u"lost again"));
    platform::log_file_close(holder);

    EXPECT_EQ(logger->writer.fileSink().waits().count, 2);
    EXPECT_GE(logger->writer.fileSink().waits().longest, 9);
    EXPECT_GE(logger->writer.fileSink().waits().total, 18);
    const SentReport busy{EACCES, u"[vqlog] ('" + path + u"')"};
    EXPECT_EQ(sent_reports(), (SentReports{busy, busy}));
    EXPECT_EQ(content(), "");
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
TEST_F(RecordWriter, FileHeldForAMomentIsWrittenAfterTheWait) {
    const std::u16string path = directory.join(u"app.log");
    platform::LogFile holder{};
    ASSERT_TRUE(platform::log_file_open(path.c_str(), holder));
    const StillCounter counter;
    bool written = false;
    std::thread writer([&] { written = log(5, u"late"); });
    EXPECT_TRUE(becomes_true(StillCounter::read));
    StillCounter::now.store(2 * platform::performance_frequency() / 1000); // 2 ms later
    platform::log_file_close(holder);
    writer.join();

    EXPECT_TRUE(written);
    EXPECT_EQ(logger->writer.fileSink().waits().count, 1);
    EXPECT_EQ(logger->writer.fileSink().waits().longest, 2);
    EXPECT_EQ(sent_reports(), SentReports{});
    EXPECT_EQ(content(), "late\n");
}

TEST_F(RecordWriter, FileThatCannotBeOpenedIsReportedWithoutWaiting) {
    directory.writeFile(u"plain", "a file, not a directory");
    useFile(u"plain/app.log");
    EXPECT_FALSE(log(5, u"nowhere"));
    EXPECT_EQ(logger->writer.fileSink().waits().count, 0);
    const SentReports sent = sent_reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, ENOTDIR);
}

// The statistics go once into the sink whose waits they count, through the filter; counting
// starts again afterwards.
TEST_F(RecordWriter, StatisticsLineIsWrittenOnceWhenTheSinksClose) {
    replace(logger->settings.format, u"$l {$F:$I:$P} $M");
    logger->settings.filter = 6;
    logger->writer.fileSink().waits().count = 3;
    logger->writer.fileSink().waits().longest = 15;
    logger->writer.fileSink().waits().total = 36;
    closeSinks();
    resetSinks();
    EXPECT_EQ(content(), "6 {:0:} Number of waits: 3; Maximum timeout: 15; Average timeout: 12\n");
    EXPECT_EQ(logger->writer.fileSink().waits().count, 0);
    EXPECT_FALSE(logger->writer.eventLogSink().isOpen());

    logger->settings.filter = 5;
    logger->writer.fileSink().waits().count = 1;
    closeSinks();
    EXPECT_EQ(content(), "6 {:0:} Number of waits: 3; Maximum timeout: 15; Average timeout: 12\n");
}

TEST_F(RecordWriter, DestructionWritesTheStatisticsOfRecordedWaits) {
    logger->settings.filter = 9;
    logger->writer.fileSink().waits().count = 2;
    logger->writer.fileSink().waits().longest = 4;
    logger->writer.fileSink().waits().total = 5;
    logger.reset();
    EXPECT_EQ(content(), "Number of waits: 2; Maximum timeout: 4; Average timeout: 2\n");
}

TEST_F(RecordWriter, ConsoleIsChosenByTheNameConInAnyCase) {
    for (const char16_t* name : {u"con", u"CON", u"cOn"}) {
        replace(logger->settings.file, name);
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

TEST_F(RecordWriter, EventLogWithoutASourceIsReported) {
    replace(logger->settings.file, nullptr);
    EXPECT_FALSE(log(3, u"no source"));
    EXPECT_EQ(sent_reports(), (SentReports{{VQ_ERROR_NO_EVENT_SOURCE, u"[vqlog]"}}));
}

TEST_F(RecordWriter, ResetOpensTheEventSourceOnlyWithoutAFile) {
    resetSinks();
    EXPECT_FALSE(logger->writer.eventLogSink().isOpen());
    replace(logger->settings.file, nullptr);
    resetSinks();
    EXPECT_TRUE(logger->writer.eventLogSink().isOpen());
    EXPECT_TRUE(log(3, u"to the event log"));
    closeSinks();
    EXPECT_FALSE(logger->writer.eventLogSink().isOpen());
}

TEST_F(RecordWriter, NarrowLogCallWidensOnlyTheFormat) {
    LogRecord record{};
    record.level = 5;
    record.formatA = nullptr;
    ASSERT_TRUE(logger->customCall(CALL_LOG_A, &record, 0));
    record.formatA = "plain narrow";
    ASSERT_TRUE(logger->customCall(CALL_LOG_A, &record, 0));
    EXPECT_EQ(content(), "<empty>\nplain narrow\n");
}

TEST_F(RecordWriter, NullRecordsAndUnknownCodesAreReported) {
    EXPECT_FALSE(logger->customCall(CALL_LOG, nullptr, 0));
    EXPECT_FALSE(logger->customCall(CALL_LOG_A, nullptr, 0));
    EXPECT_FALSE(logger->customCall(0x11010002u, nullptr, 0));
    EXPECT_EQ(sent_reports(),
              (SentReports{{EINVAL, u"[vqlog] (!ptr)"},
                           {EINVAL, u"[vqlog] (!ptr)"},
                           {VQ_ERROR_UNKNOWN_CALL, u"[vqlog] (function=11010002?)"}}));
}

// The report goes out after the lock is released: a host that logs from its report handler
// through the same logger is not held up by it.
TEST_F(RecordWriter, ReportHandlerMayLogThroughTheSameLogger) {
    struct Context {
        RecordWriter* test;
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
    replace(logger->settings.file, nullptr);
    EXPECT_FALSE(log(3, u"no source"));
    host_set_report_hook(nullptr, nullptr);
    EXPECT_EQ(content("handled.log"), "from the handler\n");
}

} // namespace
} // namespace vidiv
