// Unit tests of fork() while a line is stuck at its file (src/lifetime/fork_handlers.cpp,
// writer/file_turns.cpp, platform/held_log_file.cpp): the test holds a file, and a logger's line
// waits for it in the file's turn without end, the counter standing still; the logger is
// destroyed, its call still in flight or its destructor writing the statistics line, and the test
// forks through the module's fork handlers. The child, bounded, logs through a surviving logger
// and a new one, and once the parent has let go of the file, to that file: its turn is free in
// the child, whatever thread of the parent held it.
#include "base/seams.h"
#include "entry/entry.h"
#include "lifetime/fork_handlers.h"
#include "support/bounded_call.h"
#include "support/forked_child.h"
#include "unit/waiting_writers.h"
#include "writer/file_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace vidiv {
namespace {

using test::becomes_at_least;
using test::counterMicroseconds;
using test::FileHold;
using test::waitingThreads;

enum class Stuck { CALL_AFTER_DESTROY, DESTRUCTOR_STATISTICS };

class ForkWhileStuck : public test::LoggersAtOneFile,
                       public ::testing::WithParamInterface<Stuck> {};

// In the child: no assertion, only the answers, as the exit code.
int child_part(ObjectHandle surviving, const std::u16string& file, int go) {
    static_cast<void>(seam_set("performance_counter", nullptr));
    char byte = 0;
    if (read(go, &byte, 1) != 1) {
        return 3;
    }
    ObjCreateArgs fresh{};
    fresh.name = u"fresh";
    if (ModuleEntry(0, CALL_OBJ_CREATE, &fresh, 0) != 1) {
        return 4;
    }
    using test::LoggersAtOneFile;
    LoggersAtOneFile::set(fresh.handle, u"format", u"$M");
    LoggersAtOneFile::set(fresh.handle, u"file", file);
    const bool survivor = LoggersAtOneFile::log(surviving, u"child, surviving") == 1;
    const bool made = LoggersAtOneFile::log(fresh.handle, u"child, new") == 1;
    return survivor && made ? 0 : 1;
}

TEST_P(ForkWhileStuck, ChildLogsThroughTheFileThatTheStuckLineWaitedFor) {
    const ObjectHandle surviving = create(u"surviving");
    ASSERT_EQ(set(surviving, u"file", directory.join(u"surviving.log")), 1);
    ObjectHandle stuck = create(u"stuck");
    loggers.pop_back();
    FileHold hold(directory.join(u"app.log"));
    ASSERT_TRUE(hold.held());
    const test::SetCounter counter;
    std::vector<std::thread> threads;
    if (GetParam() == Stuck::CALL_AFTER_DESTROY) {
        threads.emplace_back([stuck] { EXPECT_EQ(log(stuck, u"in flight"), 1); });
        ASSERT_TRUE(becomes_at_least(waitingThreads, 1));
        EXPECT_EQ(ModuleEntry(0, CALL_OBJ_DESTROY, &stuck, 0), 1);
    } else {
        // One wait counted, so that the destructor writes a statistics line, which then waits.
        std::thread refused([stuck] { EXPECT_EQ(log(stuck, u"refused"), 0); });
        ASSERT_TRUE(becomes_at_least(waitingThreads, 1));
        counterMicroseconds = FILE_WAIT_BUDGET_MICROSECONDS;
        refused.join();
        threads.emplace_back(
            [&stuck] { EXPECT_EQ(ModuleEntry(0, CALL_OBJ_DESTROY, &stuck, 0), 1); });
        ASSERT_TRUE(becomes_at_least(waitingThreads, 2));
    }
    int go[2];
    ASSERT_EQ(pipe(go), 0);

    before_fork();
    const pid_t child = fork();
    if (child == 0) {
        after_fork_in_child();
        hold.release();
        _exit(child_part(surviving, directory.join(u"app.log"), go[0]));
    }
    after_fork_in_parent();
    ASSERT_GT(child, 0);
    hold.release();
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_EQ(test::bounded_exit_status(child), 0) << "-1: the child hung; 1: a line was lost";
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(test::returns_in_time([&] {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }));

    const std::vector<std::string> found = lines("app.log");
    const std::string stuckLine =
        GetParam() == Stuck::CALL_AFTER_DESTROY
            ? "in flight"
            : "Number of waits: 1; Maximum timeout: 10; Average timeout: 10";
    EXPECT_EQ(std::count(found.begin(), found.end(), stuckLine), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "child, new"), 1);
    EXPECT_EQ(lines("surviving.log"), std::vector<std::string>{"child, surviving"});
}

INSTANTIATE_TEST_SUITE_P(, ForkWhileStuck,
                         ::testing::Values(Stuck::CALL_AFTER_DESTROY, Stuck::DESTRUCTOR_STATISTICS),
                         [](const ::testing::TestParamInfo<Stuck>& info) {
                             return info.param == Stuck::CALL_AFTER_DESTROY
                                        ? "CallInFlightAfterDestroy"
                                        : "DestructorWritingStatistics";
                         });

} // namespace
} // namespace vidiv
