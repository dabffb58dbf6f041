// Unit tests of the property setter's sink effects (src/logger/property_slots.cpp over the record
// writer's closeSinks and resetSinks): a change of "ident" or "file" writes the statistics line of
// the waits counted so far once, into the sink that counted them, and starts counting afresh.
// The setter takes the exclusive lock itself.
#include "logger/logger.h"
#include "platform/platform.h"
#include "support/held_file_waits.h"
#include "support/module_reports.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;

using Files = std::map<std::string, std::string>;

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
    bool log(LogLevel level, const char16_t* format) {
        LogRecord record{};
        record.level = level;
        record.format = format;
        return logger->customCall(CALL_LOG, &record, 0);
    }
    // Waits of 15, 11 and 10 ms, each of a record that is lost to the held file at `path`.
    void countWaits(const std::u16string& path) {
        const HeldFileWaits held(path);
        ASSERT_TRUE(held.held());
        for (const std::int64_t milliseconds : {15, 11, 10}) {
            held.arm(milliseconds);
            EXPECT_FALSE(log(5, u"lost"));
        }
        host_reset();
    }

    std::unique_ptr<libvqLog> logger = libvqLog::create();
};

struct SinkChange {
    const char* what;
    const char16_t* fileBefore; // in the test's directory; null: no file
    const char16_t* filter;
    const char16_t* property;
    const char16_t* value; // "file": a name in the test's directory, "" for none
    Files files;
};

TEST_F(SettingsSinks, IdentityOrFileChangeWritesTheStatisticsOnceIntoTheOldSink) {
    const SinkChange cases[] = {
        {"ident on a file",
         u"a.log",
         u"6",
         u"ident",
         u"new",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"ident below the filter", u"a.log", u"5", u"ident", u"new", {}},
        {"ident, the same again",
         u"a.log",
         u"9",
         u"ident",
         u"old",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file to another",
         u"a.log",
         u"6",
         u"file",
         u"b.log",
         {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file to none", u"a.log", u"6", u"file", u"", {{"a.log", "old|6|" + STATISTICS + "\n"}}},
        {"file from none", nullptr, u"6", u"file", u"b.log", {}},
        {"ident without a file", nullptr, u"6", u"ident", u"new", {}},
    };
    for (const SinkChange& test : cases) {
        const test::TempDir directory;
        ASSERT_TRUE(set(u"ident", u"old"));
        const std::u16string before =
            test.fileBefore != nullptr ? directory.join(test.fileBefore) : u"";
        ASSERT_TRUE(set(u"file", before.c_str()));
        ASSERT_TRUE(set(u"filter", test.filter));
        if (test.fileBefore != nullptr) {
            countWaits(before);
        }
        const std::u16string value =
            std::u16string(test.property) == u"file" && test.value[0] != u'\0'
                ? directory.join(test.value)
                : test.value;
        EXPECT_TRUE(set(test.property, value.c_str())) << test.what;
        EXPECT_EQ(directory.files(), test.files) << test.what;
        // Counting started again: a second change writes no statistics, whatever the filter.
        ASSERT_TRUE(set(u"filter", u"9"));
        ASSERT_TRUE(set(u"ident", u"again"));
        EXPECT_EQ(directory.files(), test.files) << test.what;
        const bool noFile = std::u16string(test.property) == u"file" ? test.value[0] == u'\0'
                                                                     : test.fileBefore == nullptr;
        if (noFile) {
            EXPECT_TRUE(log(3, u"to the event log")) << test.what;
        }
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
    ASSERT_TRUE(set(u"filter", u"6"));
    platform::LogFile holder{};
    ASSERT_TRUE(test::open_log_file(file, holder));
    LogRecord record{};
    record.level = 5;
    record.format = u"lost";
    EXPECT_FALSE(logger->customCall(CALL_LOG, &record, 0));
    platform::log_file_close(holder);

    ASSERT_TRUE(set(u"ident", u"new"));
    const std::string content = directory.files().at("held.log");
    EXPECT_EQ(content.rfind("old|6|Number of waits: 1; Maximum timeout: ", 0), 0u) << content;
    EXPECT_EQ(content.find('\n'), content.size() - 1) << content;
}

} // namespace
} // namespace vidiv
