// The platform layer: log files, opened to append and held alone while open (<os>/log_file.cpp),
// and their owner (held_log_file.cpp).
//
// A log file is opened for appending and created when missing, and the open never waits: POSIX
// opens with O_NONBLOCK, so a FIFO without a reader fails at once (ENXIO) and a file that another
// process holds a lease on is busy. A regular file is held alone while it is open: no other
// log_file_open of it (in this process or another) succeeds until it is closed. Windows:
// CreateFileW without sharing, with DELETE access so that the holder can rename it; POSIX:
// open(O_APPEND) and flock(LOCK_EX | LOCK_NB). A pipe or a device is not held alone: it has no
// size to limit and no name to rotate, a pipe takes a line of up to PIPE_BUF bytes whole, and
// whoever may open a device (/dev/null) could otherwise keep every writer from it.
//
// A stream (a FIFO, a pipe or a character device) may be kept open across records: the owner
// hands its open over with release(), and the keeper writes and closes it with the functions
// below. A FIFO's reader sees the end of its input only when the last writer closes it.
#pragma once

#include "platform_traits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vidiv::platform {

// A log file's path with the form that the system's open takes, made once for each file that a
// sink writes, so that an open converts and measures nothing: POSIX keeps the UTF-8 bytes (at
// most PATH_MAX with the terminator), Windows opens by the UTF-16 path itself. It refers to the
// UTF-16 path, which must outlive it, and allocates nothing.
class LogFilePath {
public:
    explicit LogFilePath(const char16_t* path);
    LogFilePath(const LogFilePath&) = delete;
    LogFilePath& operator=(const LogFilePath&) = delete;

    const char16_t* get() const { return path_; }
    // POSIX: the UTF-8 bytes, terminated; false for a path that is too long, whose every open
    // fails with ENAMETOOLONG.
    const char* native() const { return native_.data(); }
    bool fits() const { return fits_; }

private:
    const char16_t* path_;
    std::array<char, NATIVE_PATH_BYTES> native_;
    bool fits_ = true;
};

// What an open looks at. The kind and size of the file; or, for a path that was a regular file
// when last looked at, nothing once the file's lock is had: Linux takes the lock's success for a
// file that may be held alone, its size unknown (-1), and an open whose lock fails looks as the
// first form does, so that a busy file is still told from a device (other POSIX systems always
// look); Windows asks nothing of the handle, as a disk path stays one.
enum class LogFileLook { KIND_AND_SIZE, REGULAR_LATELY };

// The held file: a descriptor or handle, kept by value so that using it allocates nothing.
struct LogFile {
    std::intptr_t native;
    // A regular file (on Windows a disk file): only such a file has a size that a limit applies
    // to and a name to rotate. False for a pipe or a device; POSIX takes a seekable device that
    // has a size (a block device) for a regular file and writes it like one, but keeps no other
    // open from it, and log_file_is_regular tells it apart.
    bool regular;
    // A regular file's size as the open found it once the file was held (POSIX), so that a
    // writer needs no second query; -1 where the open does not tell it (Windows, or an open that
    // made no look).
    std::int64_t size;
    // A stream that may stay open across records: a FIFO or a character device (POSIX), a
    // character device such as NUL or a pipe (Windows). The open tells it from what it learned
    // of the file anyway, without a call of its own.
    bool stream;
};

// False on failure with errno: EBUSY when another open holds the file, otherwise the system's
// reason (ENOENT or ENOTDIR when a directory is missing, EACCES, EISDIR, ENAMETOOLONG, ENXIO for
// a FIFO without a reader, ...).
bool log_file_open(const LogFilePath& path, LogFileLook look, LogFile& file);
// Locks the whole writable range (0x7FFFFFFF bytes from the start) against opens that share the
// file; closing releases it. A no-op where the open alone excludes everyone (POSIX).
void log_file_lock_range(LogFile file);
// Writes all `length` bytes (repeating partial writes); false with errno when it could not, and
// then (POSIX) the part of a regular file's line that was written is cut off again. A pipe or
// device that takes no more bytes for now (a reader that is slow to read) is waited for at most
// `waitMicroseconds` in all, then the write fails with EAGAIN; a pipe whose reader has gone fails
// with EPIPE and raises no SIGPIPE in the process. A stream that an open without a look took for
// a regular file (one that refuses the file's write: a FIFO, a pipe, a socket, a terminal) is
// written as a stream, and `file` says from then on that it is one and no longer holds it alone.
bool log_file_write(LogFile& file, const char* bytes, std::size_t length,
                    std::int64_t waitMicroseconds);
// The size of the held file in bytes, or -1 with errno.
std::int64_t log_file_size(LogFile file);
// Whether the held file is a regular file, asked of the system (POSIX) where the open may not
// have: a rotation renames the file, and a device's node must keep its name.
bool log_file_is_regular(LogFile file);
// True when `path` still names the held file: false once another holder has renamed it away
// while this one waited for it (POSIX: device and inode of the descriptor and of the path).
bool log_file_is_at(LogFile file, const char16_t* path);
// Moves the held file, opened as `path`, to `to` without replacing an existing file (EEXIST), or
// deletes it; it stays held until closed. Windows renames through the handle.
bool log_file_rename(LogFile file, const char16_t* path, const char16_t* to);
bool log_file_delete(LogFile file, const char16_t* path);
// Closes (and so unlocks) the file.
void log_file_close(LogFile file);

// For fork(): no log file is held across it, so a child never inherits a descriptor whose lock
// would outlive its holder's close. Before the fork, new holds wait and this returns once every
// log file that an owner holds in the process is closed (each is held for one batch of writes,
// and a pipe or device waits for room within the writer's budget); after it, in either process,
// holds go on.
void held_log_files_stop();
void held_log_files_resume();

// A use of a stream that its holder handed over to a keeper (HeldLogFile::release): while it lasts
// it counts as a held log file, so a fork waits for it and the keeper's own lock is free in the
// child.
class KeptFileUse {
public:
    KeptFileUse();
    KeptFileUse(const KeptFileUse&) = delete;
    KeptFileUse& operator=(const KeptFileUse&) = delete;
    ~KeptFileUse();
};

// The owner of a held log file: the file is closed when the owner goes or takes another. Move-only,
// so that a file has one holder. Closing leaves errno as it was, so the error of a failed write
// or open survives the owner.
class HeldLogFile {
public:
    HeldLogFile() = default;
    HeldLogFile(HeldLogFile&& other) noexcept;
    HeldLogFile& operator=(HeldLogFile&& other) noexcept;
    HeldLogFile(const HeldLogFile&) = delete;
    HeldLogFile& operator=(const HeldLogFile&) = delete;
    ~HeldLogFile() { close(); }

    // log_file_open; an open file is closed first.
    bool open(const LogFilePath& path, LogFileLook look);
    void close();
    bool isOpen() const { return open_; }
    const LogFile& file() const { return file_; }
    // What a write learns of the file (log_file_write) stays with it.
    LogFile& file() { return file_; }
    // Hands the open file over to a keeper, which closes it with log_file_close; the owner is
    // then empty.
    LogFile release();

private:
    LogFile file_{};
    bool open_ = false;
};

} // namespace vidiv::platform
