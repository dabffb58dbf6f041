// Record writing: the file sink's bounded wait for a file that another writer holds, and the
// statistics of those waits.
#pragma once

#include "platform/platform.h"
#include "writer/sink.h"

#include <cstdint>

namespace vidiv {

// The waits of one sink since it was last closed, in whole milliseconds.
struct WaitStatistics {
    std::int32_t count = 0;
    std::int32_t longest = 0;
    std::int64_t total = 0;

    void add(std::int32_t milliseconds);
    void clear() { *this = WaitStatistics{}; }
    // True with the statistics line when a wait was counted; the counters start again.
    bool takeLine(char16_t (&line)[STATISTICS_CAPACITY]);
};

// The longest a record waits for its file: for the open of a busy file, and again for room in a
// pipe whose reader is slow.
inline constexpr std::int64_t FILE_WAIT_BUDGET_MICROSECONDS = 10000;
// The longest a record waits in all while other writers take their turns or rotate the file before
// it: the budget starts again while they do, but a queue that never ends must not hold the record
// for ever.
inline constexpr std::int64_t TURN_WAIT_LIMIT_MICROSECONDS = 1000000;

// One record's wait for its file. The budget runs from the moment the record first has to wait,
// for its turn across processes or for the open, and starts again when other writers took their
// turns or rotated the file meanwhile; the whole wait counts once in the statistics.
class FileWait {
public:
    // Starts the clock unless it runs already.
    void begin();
    bool begun() const { return begun_; }
    std::int64_t startTicks() const { return start_; }
    // Where the budget's clock started: at begin, or when it last started again.
    std::int64_t budgetStartTicks() const { return budgetStart_; }
    // What is left of the budget, 0 once it is spent.
    std::int64_t microsecondsLeft() const;
    // The budget starts again, after a wait in which other writers made progress; false, with the
    // budget as it was, once the record has waited TURN_WAIT_LIMIT_MICROSECONDS in all.
    bool startBudgetAgain();
    // Adds the wait, if there was one, to `waits`.
    void countIn(WaitStatistics& waits) const;

private:
    std::int64_t start_ = 0;
    std::int64_t budgetStart_ = 0;
    bool begun_ = false;
};

// Opens the file at `path` as the live file. With a size limit above 0, `size` is the held file's
// size (-1 when it cannot be read, or for a pipe or a device, which the limit does not apply to).
// A writer that `waited` may win a file that another writer renamed away meanwhile: such a file
// counts as busy (EBUSY). The first open, without a wait, skips that look unless the file is at
// or above the limit.
bool open_live_file(const char16_t* path, std::int32_t sizeLimit, bool waited,
                    platform::HeldLogFile& file, std::int64_t& size);

// Tries again until the file opens or the budget of `wait` has passed (it begins now unless it
// began before). False with errno: EBUSY when the budget ran out, or the reason of a failure that
// waiting cannot mend.
bool wait_for_file(const char16_t* path, std::int32_t sizeLimit, platform::HeldLogFile& file,
                   std::int64_t& size, FileWait& wait);

} // namespace vidiv
