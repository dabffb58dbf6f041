// Unit tests of the property setter's sink effects (src/logger/property_slots.cpp over the record
// writer's closeSinks and resetSinks): a change of "ident" or "file" writes the statistics line of
// the waits counted so far once, into the sink that counted them, and starts counting afresh.
// The setter takes the exclusive lock itself.
#include "logger/logger.h"
#include "platform/platform.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;

using Files = std::map<std::string, std::string>;

struct LoggerDeleter {
    void operator()(libvqLog* logger) const { delete logger; }
};

const std::string STATISTICS = "Number of waits: 3; Maximum timeout: 15; Average timeout: 12";

class SettingsSinks : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_NE(logger, nullptr);
        ASSERT_TRUE(logger->setPath(u"sinks"));
        ASSERT_TRUE(set(u"format", u"$i|$l|$M"));
    }
    void TearDown() override {
        logger.reset();
        HostTest::TearDown();
    }

    bool set(const char16_t* name, const char16_t* value) {
        ValueAssign assignment{name, value};
        return logger->setProperty(&assignment);
    }
    void countWaits() {
        logger->writer.fileSink().waits().count = 3;
        logger->writer.fileSink().waits().longest = 15;
        logger->writer.fileSink().waits().total = 36;
    }

    std::unique_ptr<libvqLog, LoggerDeleter> logger{libvqLog::create()};
};

struct SinkChange {
    const char* what;
    const char16_t* fileBefore; // in the test's directory; null: no file
    int filter;
    const char16_t* property;
    const char16_t* value; // "file": a name in the test's directory, "" for none
    Files files;
};

TEST_F(SettingsSinks, IdentityOrFileChangeWritesTheStatisticsOnceIntoTheOldSink) {
    const SinkChange cases[] = {
        {"ident on a file",
         u"a.log",
         6,
         u"ident",
         u"new",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"ident below the filter", u"a.log", 5, u"ident", u"new", {}},
        {"ident, the same again",
         u"a.log",
         9,
         u"ident",
         u"old",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file to another",
         u"a.log",
         6,
         u"file",
         u"b.log",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file to none", u"a.log", 6, u"file", u"", {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file from none", nullptr, 6, u"file", u"b.log", {}},
        {"ident without a file", nullptr, 6, u"ident", u"new", {}},
    };
    for (const SinkChange& test : cases) {
        const test::TempDir directory;
        ASSERT_TRUE(set(u"ident", u"old"));
        const std::u16string before =
            test.fileBefore != nullptr ? directory.join(test.fileBefore) : u"";
        ASSERT_TRUE(set(u"file", before.c_str()));
        logger->settings.filter = test.filter;
        if (test.fileBefore != nullptr) {
            countWaits();
        }
        const std::u16string value =
            std::u16string(test.property) == u"file" && test.value[0] != u'\0'
                ? directory.join(test.value)
                : test.value;
        EXPECT_TRUE(set(test.property, value.c_str())) << test.what;
        EXPECT_EQ(directory.files(), test.files) << test.what;
        EXPECT_EQ(logger->writer.fileSink().waits().count, 0) << test.what;
        EXPECT_EQ(logger->writer.fileSink().waits().longest, 0) << test.what;
        EXPECT_EQ(logger->writer.fileSink().waits().total, 0) << test.what;
        const bool noFile = !logger->settings.file;
        EXPECT_EQ(logger->writer.eventLogSink().isOpen(), noFile) << test.what;
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// Waits counted by a real write: the line that waited comes first, then the statistics.
// The wait of a record that the budget gave up on counts whatever the machine's load, so the
// file is held for all of it.
TEST_F(SettingsSinks, WaitsOfARealWriteAreWrittenOutOnAnIdentityChange) {
    const test::TempDir directory;
    const std::u16string file = directory.join(u"held.log");
    ASSERT_TRUE(set(u"ident", u"old"));
    ASSERT_TRUE(set(u"file", file.c_str()));
    logger->settings.filter = 6;
    platform::LogFile holder{};
    ASSERT_TRUE(platform::log_file_open(file.c_str(), holder));
    LogRecord record{};
    record.level = 5;
    record.format = u"lost";
    EXPECT_FALSE(logger->customCall(CALL_LOG, &record, 0));
    platform::log_file_close(holder);
    ASSERT_EQ(logger->writer.fileSink().waits().count, 1);

    ASSERT_TRUE(set(u"ident", u"new"));
    const std::string content = directory.files().at("held.log");
    EXPECT_EQ(content.rfind("old|6|Number of waits: 1; Maximum timeout: ", 0), 0u) << content;
    EXPECT_EQ(content.find('\n'), content.size() - 1) << content;
}

} // namespace
} // namespace vidiv
