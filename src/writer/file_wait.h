// Record writing: the file sink's bounded wait for a file that another writer holds, with the
// logger's wait statistics (file_sink.cpp).
#pragma once

#include "platform/platform.h"

namespace vidiv {

class libvqLog;

// Opens the file at `path` as the live file: a file that another writer renamed away while this
// one waited for it (only looked for when `checkLive`) counts as busy (EBUSY).
bool open_live_file(const char16_t* path, bool checkLive, platform::LogFile& file);

// Tries again until the file opens or 10 ms have passed since the waiting began, and counts the
// wait in the logger's statistics (whole milliseconds). False with errno: EBUSY when the budget
// ran out, or the reason of a failure that waiting cannot mend.
bool wait_for_file(libvqLog& logger, const char16_t* path, bool checkLive, platform::LogFile& file);

} // namespace vidiv
