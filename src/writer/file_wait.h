// Record writing: the file sink's bounded wait for a file that another writer holds, and the
// statistics of those waits.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace vidiv {

// The waits of one sink since it was last closed, in whole milliseconds. The lines of one sink
// are written by several threads at once, each adding its own wait.
class WaitStatistics {
public:
    void add(std::int32_t milliseconds);
    void clear();
    // True with the statistics line, cut to `capacity` units with its terminator, when a wait was
    // counted; the counters start again.
    bool takeLine(char16_t* line, int capacity);

private:
    std::atomic<std::int32_t> count_{0};
    std::atomic<std::int32_t> longest_{0};
    std::atomic<std::int64_t> total_{0};
};

// The longest a record waits for its file: for the open of a busy file, and again for room in a
// pipe whose reader is slow.
inline constexpr std::int64_t FILE_WAIT_BUDGET_MICROSECONDS = 10000;
// The longest a record waits in all while other writers take their turns or rotate the file before
// it: the budget starts again while they do, but a queue that never ends must not hold the record
// for ever.
inline constexpr std::int64_t TURN_WAIT_LIMIT_MICROSECONDS = 1000000;

// One record's wait for its file. The budget runs from the moment the record first has to wait,
// for its turn in this process, its turn across processes or the open, and starts again when
// other writers took their turns or rotated the file meanwhile. A wait that met the file busy
// counts once in the statistics, from its start.
class FileWait {
public:
    // Starts the clock unless it runs already: the record queues behind another writer of this
    // process, which is not yet a wait for the file.
    void startClock();
    // The record waits for the file: starts the clock unless it runs already.
    void begin();
    // Whether the record waited for the file.
    bool begun() const { return begun_; }
    // Where the budget's clock started: at begin, or when it last started again.
    std::int64_t budgetStartTicks() const { return budgetStart_; }
    // What is left of the budget, 0 once it is spent.
    std::int64_t microsecondsLeft() const;
    // The budget starts again, after a wait in which other writers made progress; false, with the
    // budget as it was, once the record has waited TURN_WAIT_LIMIT_MICROSECONDS in all.
    bool startBudgetAgain();
    // Sleeps before the next attempt at the file. The pauses grow by half each time, each drawn
    // within a quarter of its length around it.
    void pause();
    // Adds the wait, if there was one, to `waits`.
    void countIn(WaitStatistics& waits) const {
        if (begun_) {
            addTo(waits);
        }
    }

private:
    void addTo(WaitStatistics& waits) const;

    std::int64_t start_ = 0;
    std::int64_t budgetStart_ = 0;
    bool clockRuns_ = false;
    bool begun_ = false;
    // The pause to come, 0 before the first; the state of the jitter's generator.
    std::int64_t pause_ = 0;
    std::uint64_t random_ = 0;
};

// Makes the attempt at the file again after each pause until it succeeds or the budget of `wait`
// has passed (the wait begins now unless it began before). `attempt` answers false with errno
// when the file did not open. False with errno: EBUSY when the budget ran out, or the reason of a
// failure that waiting cannot mend.
template <typename Attempt> bool wait_for_file(FileWait& wait, Attempt attempt) {
    wait.begin();
    bool opened = false;
    int failure = EBUSY;
    do {
        wait.pause();
        opened = attempt();
        failure = errno;
    } while (!opened && failure == EBUSY && wait.microsecondsLeft() > 0);
    errno = failure;
    return opened;
}

} // namespace vidiv
