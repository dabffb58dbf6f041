// Unit tests of the logger object's construction and destruction (src/logger/logger.cpp).
#include "base/limits.h"
#include "base/memory.h"
#include "base/text.h"
#include "logger/logger.h"
#include "settings/levels.h"
#include "support/fail_allocations.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

namespace vidiv {
namespace {

using namespace vidiv::test;

using LoggerObject = HostTest;

std::u16string property(libvqLog& logger, const char16_t* name) {
    char16_t value[64] = {};
    ValueQuery query{name, value, 64, 0};
    EXPECT_TRUE(logger.getProperty(&query)) << u8(name);
    return value;
}

// Before its settings are loaded a logger has no file and no event source: its first record is
// refused.
TEST_F(LoggerObject, NewLoggerHasItsInitialValues) {
    std::unique_ptr<libvqLog> logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(logger->lockReady());
    EXPECT_EQ(logger->signature, 0x766C6F67u);
    EXPECT_FALSE(logger->path);
    EXPECT_EQ(LINE_CAPACITY, 1024);
    const std::pair<const char16_t*, std::u16string> properties[] = {
        {u"ident", u""},         {u"file", u""},         {u"format", u""},    {u"filter", u"5"},
        {u"maxfilesize", u"-1"}, {u"maxfilenum", u"-1"}, {u"coloring", u"0"},
    };
    for (const auto& [name, value] : properties) {
        EXPECT_EQ(property(*logger, name), value) << u8(name);
    }
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        const std::u16string name =
            u"levels/" + std::u16string(1, static_cast<char16_t>(u'0' + level));
        EXPECT_EQ(property(*logger, name.c_str()), DEFAULT_LEVEL_NAMES[level]);
    }
    LogRecord record{};
    record.level = 0;
    record.format = u"first";
    EXPECT_FALSE(logger->writeRecord(&record));
    logger.reset();
    EXPECT_EQ(sent_reports(), (SentReports{{VQ_ERROR_NO_EVENT_SOURCE, u"[vqlog]"}}));
}

// The object's memory and the lock's two semaphores (a line is built on the stack of its call):
// each failure gives no object and leaks nothing of what was already had.
TEST_F(LoggerObject, CreationFailsWhenAnyOfItsAllocationsFails) {
    long allocations = 0;
    {
        test::CountAllocations counting;
        libvqLog::create().reset();
        allocations = counting.count();
    }
    EXPECT_EQ(allocations, 3);
    for (long allowed = 0; allowed < allocations; ++allowed) {
        test::FailAllocations fail(allowed);
        EXPECT_EQ(libvqLog::create(), nullptr) << "allocations allowed: " << allowed;
    }
}

// Under the leak checker, a text left behind fails the run.
TEST_F(LoggerObject, DestructionReleasesEveryOwnedText) {
    host_config_put(u"cfg/log/ident", u"app");
    host_config_put(u"cfg/log/file", u"app.log");
    host_config_put(u"cfg/log/format", u"$msg");
    std::unique_ptr<libvqLog> logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    ASSERT_TRUE(logger->setPath(u"cfg"));
    ASSERT_EQ(property(*logger, u"format"), u"$msg");
    logger.reset();
    EXPECT_EQ(sent_reports(), SentReports{});
}

} // namespace
} // namespace vidiv
