// Unit tests of the object lock (src/module/rw_lock.cpp): readers together, writers alone and
// preferred, shown with threads that hold the lock until told to leave.
#include "module/rw_lock.h"
#include "support/fail_allocations.h"
#include "support/lock_waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;
using namespace std::chrono_literals;

// One lock and what its holders saw when they came in.
struct LockUnderTest {
    vqRWLock lock;
    // The counters are atomic because readers change them side by side and the tests read them
    // without holding the lock.
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> entries{0};
    std::atomic<int> overlaps{0}; // a writer beside anyone, or a reader beside a writer
};

// The mode picks the call that takes the lock; unlock() is the same for both.
enum class Mode { SHARED, EXCLUSIVE };

// A thread that asks for the lock at once and holds it until leave() is called.
class Holder {
public:
    Holder(LockUnderTest& subject, Mode mode)
        : subject_(subject), mode_(mode), thread_([this] { run(); }) {}
    // A holder lets go and joins even when an ASSERT ends the test early.
    ~Holder() { leave(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // On a holder that is still waiting, this blocks until the lock is granted, so the holders in
    // front of it must leave first. A second call finds the thread already joined and does nothing
    // more.
    void leave() {
        leaving_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // Set just before the lock is requested, so it shows only that the thread is about to wait.
    // Tests follow it with stays_false to give the request time to arrive.
    std::atomic<bool> asking{false};
    std::atomic<bool> inside{false};
    std::atomic<int> entryNumber{0};

private:
    void run() {
        asking = true;
        if (mode_ == Mode::EXCLUSIVE) {
            subject_.lock.lockExclusive();
            // The increment returns the earlier count, so anything but 0 means another writer is
            // inside.
            if (subject_.writersInside++ != 0 || subject_.readersInside != 0) {
                ++subject_.overlaps;
            }
        } else {
            subject_.lock.lockShared();
            // Readers and writers both count themselves in before they look for the other side. If
            // they did overlap, at least one of them would see it.
            ++subject_.readersInside;
            if (subject_.writersInside != 0) {
                ++subject_.overlaps;
            }
        }
        // The number is stored before `inside` is set, so a test that has seen `inside` reads a
        // final value. Numbers start at 1; 0 means not yet in.
        entryNumber = ++subject_.entries;
        inside = true;
        while (!leaving_) {
            std::this_thread::sleep_for(1ms);
        }
        inside = false;
        // The count goes down while the lock is still held. After unlock() the next holder could
        // enter, see the old count and record an overlap that never was.
        --(mode_ == Mode::EXCLUSIVE ? subject_.writersInside : subject_.readersInside);
        subject_.lock.unlock();
    }

    LockUnderTest& subject_;
    Mode mode_;
    std::atomic<bool> leaving_{false};
    // Declared last, so the thread starts only when the members that run() uses are ready.
    std::thread thread_;
};

TEST(RWLock, ReadersHoldTheLockTogether) {
    LockUnderTest subject;
    Holder first(subject, Mode::SHARED);
    ASSERT_TRUE(becomes_true(first.inside));
    Holder second(subject, Mode::SHARED);
    // The first reader is still inside, so this would time out if readers kept each other out.
    EXPECT_TRUE(becomes_true(second.inside));
    EXPECT_EQ(subject.readersInside.load(), 2);
}

TEST(RWLock, WriterWaitsUntilEveryReaderHasLeft) {
    LockUnderTest subject;
    Holder first(subject, Mode::SHARED);
    Holder second(subject, Mode::SHARED);
    ASSERT_TRUE(becomes_true(first.inside));
    ASSERT_TRUE(becomes_true(second.inside));

    Holder writer(subject, Mode::EXCLUSIVE);
    ASSERT_TRUE(becomes_true(writer.asking));
    // stays_false can only watch for a while; a writer let in too early shows up here or in the
    // overlap count.
    EXPECT_TRUE(stays_false(writer.inside));
    first.leave();
    EXPECT_TRUE(stays_false(writer.inside)) << "one reader is still inside";
    second.leave();
    EXPECT_TRUE(becomes_true(writer.inside));
    writer.leave();
    EXPECT_EQ(subject.overlaps.load(), 0);
}

TEST(RWLock, ReaderArrivingBehindWaitingWriterWaitsForIt) {
    LockUnderTest subject;
    Holder reader(subject, Mode::SHARED);
    ASSERT_TRUE(becomes_true(reader.inside));
    Holder writer(subject, Mode::EXCLUSIVE);
    ASSERT_TRUE(becomes_true(writer.asking));
    ASSERT_TRUE(stays_false(writer.inside));

    Holder late(subject, Mode::SHARED);
    ASSERT_TRUE(becomes_true(late.asking));
    EXPECT_TRUE(stays_false(late.inside)) << "a waiting writer must hold back new readers";
    reader.leave();
    EXPECT_TRUE(becomes_true(writer.inside));
    EXPECT_TRUE(stays_false(late.inside));
    writer.leave();
    EXPECT_TRUE(becomes_true(late.inside));
    // The first reader has number 1, the writer 2 and the late reader 3, although the late one
    // asked while only a reader held the lock.
    EXPECT_LT(writer.entryNumber.load(), late.entryNumber.load());
    EXPECT_EQ(subject.overlaps.load(), 0);
}

// After a writer, the lock is free again for a writer and for readers that follow.
TEST(RWLock, WriterLeavingLetsTheNextWaiterThrough) {
    LockUnderTest subject;
    Holder first(subject, Mode::EXCLUSIVE);
    ASSERT_TRUE(becomes_true(first.inside));
    Holder second(subject, Mode::EXCLUSIVE);
    ASSERT_TRUE(becomes_true(second.asking));
    EXPECT_TRUE(stays_false(second.inside));
    first.leave();
    EXPECT_TRUE(becomes_true(second.inside));
    second.leave();

    Holder reader(subject, Mode::SHARED);
    EXPECT_TRUE(becomes_true(reader.inside));
    reader.leave();
    Holder third(subject, Mode::EXCLUSIVE);
    EXPECT_TRUE(becomes_true(third.inside));
    third.leave();
    // Every holder has left and been joined by now, so the count is final.
    EXPECT_EQ(subject.overlaps.load(), 0);
}

TEST(RWLock, ManyThreadsNeverOverlapAWriter) {
    LockUnderTest subject;
    constexpr int ROUNDS = 2000;
    // The rounds hold the lock without sleeping, so that threads change places often. Five threads
    // with 2000 rounds each give 10,000 entries, two fifths of them by writers.
    auto take = [&subject](Mode mode) {
        for (int round = 0; round < ROUNDS; ++round) {
            if (mode == Mode::EXCLUSIVE) {
                subject.lock.lockExclusive();
                if (subject.writersInside++ != 0 || subject.readersInside != 0) {
                    ++subject.overlaps;
                }
                // Counted out before the unlock below, as the next thread may enter at once.
                --subject.writersInside;
            } else {
                subject.lock.lockShared();
                ++subject.readersInside;
                if (subject.writersInside != 0) {
                    ++subject.overlaps;
                }
                --subject.readersInside;
            }
            subject.lock.unlock();
        }
    };
    std::vector<std::thread> threads;
    for (Mode mode : {Mode::SHARED, Mode::EXCLUSIVE, Mode::SHARED, Mode::EXCLUSIVE, Mode::SHARED}) {
        threads.emplace_back(take, mode);
    }
    for (std::thread& thread : threads) {
        // The threads use `subject` by reference, so they must all end before it goes and before
        // the overlaps are read.
        thread.join();
    }
    EXPECT_EQ(subject.overlaps.load(), 0);
}

// The readers' and the writers' semaphores each come from the allocation hook.
TEST(RWLock, IsNotReadyWhenAPartCannotBeHad) {
    for (long allowed = 0; allowed < 2; ++allowed) {
        test::FailAllocations fail(allowed);
        vqRWLock lock;
        EXPECT_FALSE(lock.lockReady()) << "allocations allowed: " << allowed;
    }
    vqRWLock lock;
    EXPECT_TRUE(lock.lockReady());
}

} // namespace
} // namespace vidiv
