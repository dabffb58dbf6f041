// Record writing: the file sink (file_sink.h). Everything that does not need the file (the path,
// the encoding) is done before the open, so the file is held only for the write and, now and
// then, the rotation. The size that decides a rotation is the held file's own, and the rotation
// happens before the close: two writers of one file can never both rotate one generation, and a
// writer that waited for a file that was rotated away meanwhile sees it and opens the new one.
#include "writer/file_sink.h"

#include "base/memory.h"
#include "base/text.h"
#include "base/utf8.h"
#include "module/logger.h"
#include "platform/platform.h"
#include "util/directories.h"
#include "util/path.h"
#include "util/rotation.h"
#include "writer/due_report.h"
#include "writer/file_turns.h"
#include "writer/file_wait.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vidiv {
namespace {

// Four bytes for each character of the longest line, with room for the closing line feed.
constexpr std::size_t ENCODED_CAPACITY = 4 * static_cast<std::size_t>(LINE_CAPACITY);

// The normalised path of the expanded name, made again only when the name changes or has
// environment references. Null with errno when it cannot be made.
const char16_t* normalised_file_path(libvqLog& logger, const char16_t* expandedName) {
    if (logger.filePathName != nullptr && text_equal(logger.filePathName, expandedName)) {
        return logger.filePath;
    }
    char16_t* path = normalised_path_of(expandedName);
    if (path == nullptr) {
        return nullptr;
    }
    vq_free(logger.filePath);
    vq_free(logger.filePathName);
    logger.filePath = path;
    bool constant = true;
    for (const char16_t* unit = expandedName; *unit != u'\0' && constant; ++unit) {
        constant = *unit != u'%';
    }
    // Without the copy the path is only made again with the next record.
    logger.filePathName = constant ? text_duplicate(expandedName) : nullptr;
    return path;
}

// After a failed first open: a missing directory is made, and the open is tried once more.
// False with the report that is due when the directories cannot be made.
bool make_parent_directories(const char16_t* path, DueReport& due) {
    char16_t* parent = parent_dir(path);
    if (parent == nullptr) {
        due.set(errno);
        return false;
    }
    const bool made = make_dirs(parent) || errno == EEXIST;
    const int error = errno;
    vq_free(parent);
    if (!made) {
        due.set(error);
    }
    return made;
}

bool open_file(libvqLog& logger, const char16_t* path, const char16_t* expandedName,
               platform::LogFile& file, std::int64_t& size, DueReport& due) {
    if (open_live_file(path, logger.maxfilesize, file, size)) {
        return true;
    }
    if (errno != EBUSY) {
        if (!make_parent_directories(path, due)) {
            return false;
        }
        if (open_live_file(path, logger.maxfilesize, file, size)) {
            return true;
        }
    }
    // Waiting cannot mend a file that fails for another reason than being held.
    if (errno == EBUSY && wait_for_file(logger, path, file, size)) {
        return true;
    }
    due.setNamed(errno == EBUSY ? EACCES : errno, expandedName);
    return false;
}

// The line as UTF-8 (U+FFFD for an unpaired surrogate), ending in a line feed. Four bytes for
// each unit always suffice, so the whole line is converted.
std::size_t encode_line(libvqLog& logger) {
    const char16_t* line = logger.lineBuffer;
    const std::size_t length = text_length(line);
    char* target = logger.encodedLine;
    convert_utf16_to_utf8_replacing(line, line + length, target, target + 4 * length);
    if (length == 0 || logger.lineBuffer[length - 1] != u'\n') {
        *target++ = '\n';
    }
    return static_cast<std::size_t>(target - logger.encodedLine);
}

} // namespace

bool write_to_file(libvqLog& logger, const char16_t* expandedName, DueReport& due) {
    if (logger.encodedLine == nullptr) {
        logger.encodedLine = static_cast<char*>(vq_alloc(ENCODED_CAPACITY));
        if (logger.encodedLine == nullptr) {
            due.setNamed(ENOMEM, expandedName);
            return false;
        }
    }
    const char16_t* path = normalised_file_path(logger, expandedName);
    if (path == nullptr) {
        due.setNamed(errno, expandedName);
        return false;
    }
    const std::size_t bytes = encode_line(logger);

    const FileTurn turn(path);
    platform::LogFile file{};
    std::int64_t size = -1;
    if (!open_file(logger, path, expandedName, file, size, due)) {
        return false;
    }
    platform::log_file_lock_range(file);
    const bool written = platform::log_file_write(file, logger.encodedLine, bytes);
    // Appended while held alone: the size after the write needs no second query.
    if (!written) {
        due.setNamed(errno, expandedName);
    } else if (logger.maxfilesize > 0 && size >= 0 &&
               size + static_cast<std::int64_t>(bytes) >= logger.maxfilesize) {
        rotate_backups(path, logger.maxfilenum, &file);
    }
    platform::log_file_close(file);
    return written;
}

} // namespace vidiv
