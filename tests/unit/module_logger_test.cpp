// Unit tests of the logger object's construction and destruction (src/logger/logger.cpp).
#include "base/memory.h"
#include "base/text.h"
#include "logger/logger.h"
#include "support/fail_allocations.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

namespace vidiv {
namespace {

using namespace vidiv::test;

using ModuleLogger = HostTest;

TEST_F(ModuleLogger, NewLoggerHasItsInitialValues) {
    libvqLog* logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(logger->lockReady());
    EXPECT_EQ(logger->signature, 0x766C6F67u);
    EXPECT_FALSE(logger->path);
    EXPECT_FALSE(logger->writer.eventLogSink().isOpen());
    ASSERT_NE(logger->writer.line(), nullptr);
    EXPECT_EQ(logger->writer.line()[LINE_CAPACITY - 1], u'\0');
    EXPECT_EQ(LINE_CAPACITY, 1024);
    const LoggerSettings& settings = logger->settings;
    EXPECT_EQ(settings.ident.get(), nullptr);
    EXPECT_EQ(settings.file.get(), nullptr);
    EXPECT_EQ(settings.format.get(), nullptr);
    EXPECT_EQ(settings.filter, 5);
    for (const OwnedText& name : settings.levels) {
        EXPECT_EQ(name.get(), nullptr);
    }
    EXPECT_EQ(settings.maxfilesize, -1);
    EXPECT_EQ(settings.maxfilenum, -1);
    EXPECT_FALSE(settings.coloring);
    EXPECT_EQ(logger->writer.fileSink().waits().count, 0);
    EXPECT_EQ(logger->writer.fileSink().waits().longest, 0);
    EXPECT_EQ(logger->writer.fileSink().waits().total, 0);
    delete logger;
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The object's memory, the lock's event, semaphore and critical section, and the line buffer:
// each failure gives no object and leaks nothing of what was already had.
TEST_F(ModuleLogger, CreationFailsWhenAnyOfItsAllocationsFails) {
    long allocations = 0;
    {
        test::CountAllocations counting;
        delete libvqLog::create();
        allocations = counting.count();
    }
    EXPECT_EQ(allocations, 5);
    for (long allowed = 0; allowed < allocations; ++allowed) {
        test::FailAllocations fail(allowed);
        EXPECT_EQ(libvqLog::create(), nullptr) << "allocations allowed: " << allowed;
    }
}

// Under the leak checker, a text left behind fails the run.
TEST_F(ModuleLogger, DestructionReleasesEveryOwnedText) {
    host_config_put(u"cfg/log/ident", u"app");
    host_config_put(u"cfg/log/file", u"app.log");
    host_config_put(u"cfg/log/format", u"$msg");
    libvqLog* logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    ASSERT_TRUE(logger->setPath(u"cfg"));
    ASSERT_NE(logger->settings.format.get(), nullptr);
    for (const OwnedText& name : logger->settings.levels) {
        ASSERT_NE(name.get(), nullptr);
    }
    delete logger;
    EXPECT_EQ(sent_reports(), SentReports{});
}

} // namespace
} // namespace vidiv
