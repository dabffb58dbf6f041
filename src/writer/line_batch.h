// Record writing: the lines that wait together at a file, written by the writer of this process
// that holds the file's turn and the file.
#pragma once

#include "platform/log_file.h"
#include "writer/file_turns.h"
#include "writer/file_wait.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vidiv {

// What the open of the held file learned.
struct OpenedFile {
    // The file's size, -1 while it is not known (a pipe, a device, or no query yet).
    std::int64_t size = -1;
    // Whether the open found that the path still names the held file.
    bool checked = false;
    // Whether the open waited for the file, which another writer may have renamed meanwhile.
    bool waited = false;
};

// How a batch ended: how many of its lines have their answer, and whether the held file is to be
// rotated now, keeping `backupCount` files, for the size limit of the last of them.
struct BatchEnd {
    std::size_t answered = 0;
    bool rotate = false;
    std::int32_t backupCount = 0;
};

// Writes the `count` lines from `first` (a holder's gathered lines, in order) into `file`, held as
// `path`, answering each: as few write calls as fit `buffer` (capacity FileTurn::BATCH_BYTES) and
// the lines' size limits allow, one a line into a pipe or a device, whose wait for room is one
// budget for them all. The batch ends after the first line that brings the file to its own size
// limit, and before a line whose limit needs the look that the path still names the file when it
// does not. write_groups is the batch as groups of lines, which a lone line without a limit skips.
BatchEnd write_groups(platform::LogFile& file, const char16_t* path, OpenedFile opened,
                      WaitingLine& first, std::size_t count, char* buffer);
inline BatchEnd write_batch(platform::LogFile& file, const char16_t* path, OpenedFile opened,
                            WaitingLine& first, std::size_t count, char* buffer) {
    // The writer alone at a file without a limit: its line is one write, with the whole budget.
    if (count == 1 && (first.sizeLimit <= 0 || !file.regular)) {
        first.written = platform::log_file_write(file, first.bytes, first.length,
                                                 FILE_WAIT_BUDGET_MICROSECONDS);
        first.error = first.written ? 0 : errno;
        return BatchEnd{1, false, 0};
    }
    return write_groups(file, path, opened, first, count, buffer);
}

} // namespace vidiv
