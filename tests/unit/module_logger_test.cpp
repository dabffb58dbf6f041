// Unit tests of the logger object's construction and destruction (src/module/logger.cpp).
#include "base/memory.h"
#include "base/text.h"
#include "module/logger.h"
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
    EXPECT_EQ(logger->path, nullptr);
    EXPECT_FALSE(logger->eventSourceOpen);
    EXPECT_EQ(logger->eventSource, -1);
    EXPECT_EQ(logger->lineCapacity, 1024);
    ASSERT_NE(logger->lineBuffer, nullptr);
    EXPECT_EQ(logger->lineBuffer[1023], u'\0');
    EXPECT_EQ(logger->ident, nullptr);
    EXPECT_EQ(logger->file, nullptr);
    EXPECT_EQ(logger->format, nullptr);
    EXPECT_EQ(logger->filter, 5);
    for (const char16_t* name : logger->levels) {
        EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(logger->maxfilesize, -1);
    EXPECT_EQ(logger->maxfilenum, -1);
    EXPECT_FALSE(logger->coloring);
    EXPECT_EQ(logger->waitCount, 0);
    EXPECT_EQ(logger->waitMax, 0);
    EXPECT_EQ(logger->waitTotal, 0);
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
    ASSERT_NE(logger->format, nullptr);
    for (const char16_t* name : logger->levels) {
        ASSERT_NE(name, nullptr);
    }
    delete logger;
    EXPECT_EQ(sent_reports(), SentReports{});
}

} // namespace
} // namespace vidiv
