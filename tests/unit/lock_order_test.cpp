// Unit tests of the lock-order check (src/base/lock_order.h): a lock taken below a rank the
// thread holds, or released without being held, stops the process with both ranks named. Builds
// without the check have nothing to test.
#include "base/lock_order.h"

#include <gtest/gtest.h>

namespace vidiv {
namespace {

TEST(LockOrderDeathTest, LockBelowAHeldRankStopsTheProcess) {
    if constexpr (!LOCK_ORDER_CHECKED) {
        GTEST_SKIP() << "the lock order is checked in builds with assertions";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            lock_rank_enter(LockRank::FILE_TURN);
            lock_rank_enter(LockRank::OBJECT);
        },
        "taking a lock of rank object while holding one of rank file turn");
    EXPECT_DEATH(
        {
            lock_rank_enter(LockRank::CONSOLE);
            lock_rank_enter(LockRank::CONSOLE);
        },
        "taking a lock of rank console while holding one of rank console");
    EXPECT_DEATH(lock_rank_leave(LockRank::FILE), "releasing a lock of rank file that is not held");
}

TEST(LockOrder, LocksTakenOutsideInAreAllowedAndCountedPerThread) {
    lock_rank_enter(LockRank::OBJECT);
    lock_rank_enter(LockRank::FILE_TURN);
    lock_rank_enter(LockRank::FILE);
    lock_rank_leave(LockRank::FILE);
    lock_rank_enter(LockRank::CONSOLE);
    lock_rank_leave(LockRank::CONSOLE);
    lock_rank_leave(LockRank::FILE_TURN);
    lock_rank_leave(LockRank::OBJECT);
    lock_rank_enter(LockRank::OBJECT);
    lock_rank_leave(LockRank::OBJECT);
}

} // namespace
} // namespace vidiv
