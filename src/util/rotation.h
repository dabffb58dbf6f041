// Numbered backup rotation of a log file (app.log -> app.log.1 -> app.log.2 ...). Works only
// through the file system.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace vidiv {

// Keeps at most `maxfilenum` files (the live file and its backups; 0 counts as 1); a negative
// value turns rotation off. Backups numbered `maxfilenum` and above that were left from a larger
// setting stay as they are. Failed steps are skipped; always returns true.
// `held` is the live file when the caller holds it open: the live file is then
// moved or deleted through it, and nothing is rotated when it is not a regular file (a device).
bool rotate_backups(const char16_t* baseName, std::int32_t maxfilenum,
                    const platform::LogFile* held = nullptr);

} // namespace vidiv
