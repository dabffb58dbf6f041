// Record writing: the file sink's bounded wait for a file that another writer holds, with the
// logger's wait statistics (file_sink.cpp).
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace vidiv {

class libvqLog;

// Opens the file at `path` as the live file. With a size limit above 0, `size` is the held file's
// size (-1 when it cannot be read), and a file that another writer renamed away while this one
// waited for it counts as busy (EBUSY). Only a file that reached a limit is renamed, so only one
// at or above the limit needs the look at the path.
bool open_live_file(const char16_t* path, std::int32_t sizeLimit, platform::LogFile& file,
                    std::int64_t& size);

// Tries again until the file opens or 10 ms have passed since the waiting began, and counts the
// wait in the logger's statistics (whole milliseconds). False with errno: EBUSY when the budget
// ran out, or the reason of a failure that waiting cannot mend.
bool wait_for_file(libvqLog& logger, const char16_t* path, platform::LogFile& file,
                   std::int64_t& size);

} // namespace vidiv
