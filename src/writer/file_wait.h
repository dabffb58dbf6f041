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

// Opens the file at `path` as the live file. With a size limit above 0, `size` is the held file's
// size (-1 when it cannot be read, or for a pipe or a device, which the limit does not apply to),
// and a file that another writer renamed away while this one waited for it counts as busy
// (EBUSY). Only a file that reached a limit is renamed, so only one at or above the limit needs
// the look at the path.
bool open_live_file(const char16_t* path, std::int32_t sizeLimit, platform::HeldLogFile& file,
                    std::int64_t& size);

// Tries again until the file opens or the budget has passed since the waiting began, and counts the
// wait. False with errno: EBUSY when the budget ran out, or the reason of a failure that waiting
// cannot mend.
bool wait_for_file(const char16_t* path, std::int32_t sizeLimit, platform::HeldLogFile& file,
                   std::int64_t& size, WaitStatistics& waits);

} // namespace vidiv
