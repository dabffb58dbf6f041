// Test support: the current test in a child process of this program; see fresh_process.h.
#include "support/fresh_process.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <string>

namespace vidiv::test {

namespace {

constexpr const char* FRESH_ROLE = "fresh";

} // namespace

bool running_in_fresh_process() {
    // A process that runs this test alone, as ctest runs every test, is fresh already: a child
    // would only double the processes (and, under Wine, the chances of a loader fault at exit).
    if (child_role() == FRESH_ROLE ||
        ::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName = std::string(test->test_suite_name()) + "." + test->name();
    ChildProcess child({FRESH_ROLE});
    const int exitCode = child.wait();
    EXPECT_EQ(exitCode, 0) << testName << " failed in its own process (exit code " << exitCode
                           << "; -1: it could not be started)";
    return false;
}

} // namespace vidiv::test
