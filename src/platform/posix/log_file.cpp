// Log files on POSIX: opened for appending without waiting, and a regular file held alone with
// flock(), which every other open of the file asks for in the same way. An open can win the lock
// on a file that another holder renamed away while it waited; log_file_is_at tells it so. Every
// file keeps O_NONBLOCK: it changes nothing for a regular file, and a pipe's reader that does not
// read cannot hold a write for longer than its wait.
//
// The open tells a file with content by its end (lseek), not by fstat: on some systems fstat
// costs several times as much, and a query of a file's times makes the next write to it update
// them, which costs more again. An open told that the path was a regular file lately makes no
// look at all once it holds the lock (flock() succeeds on a FIFO too): where the system lets a
// regular file's write refuse a stream (APPEND_REFUSES_STREAMS), a FIFO or a terminal that has
// replaced the file since is written as a stream all the same, without SIGPIPE; elsewhere the
// open always looks.
#include "platform/log_file.h"
#include "platform/file_system.h"

#include "platform/posix/pipe_signal.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/room_wait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv::platform {
namespace {

int descriptor(LogFile file) {
    return static_cast<int>(file.native);
}

// Linux appends with pwrite() to a file opened with O_APPEND, whatever the offset, and refuses it
// (ESPIPE) for a pipe, a FIFO, a socket or a terminal before it writes anything.
#if defined(__linux__)
constexpr bool APPEND_REFUSES_STREAMS = true;
ssize_t append(int file, const char* bytes, std::size_t length) {
    return pwrite(file, bytes, length, 0);
}
#else
constexpr bool APPEND_REFUSES_STREAMS = false;
ssize_t append(int file, const char* bytes, std::size_t length) {
    return write(file, bytes, length);
}
#endif

// A pipe or a device, open without blocking. A line of up to PIPE_BUF bytes goes into a pipe
// whole or not at all, so a reader never gets part of one.
bool write_stream(int file, const char* bytes, std::size_t length, std::int64_t waitMicroseconds) {
    const PipeSignalBlocked quiet;
    const std::int64_t deadline = now_microseconds() + waitMicroseconds;
    std::size_t written = 0;
    while (written < length) {
        const ssize_t result =
            retry_interrupted([&] { return write(file, bytes + written, length - written); });
        if (result > 0) {
            written += static_cast<std::size_t>(result);
        } else if (result == 0) {
            errno = EIO;
            return false;
        } else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for_room(file, deadline)) {
            return false;
        }
    }
    return true;
}

// A line that did not go out whole (a disk that filled up in the middle of it) is taken back, so
// that the file holds no torn line for the next line to run into. The file is held alone and
// appended to, so its last `written` bytes are this line's. A stream that the open took for a
// regular file refuses the first write (ESPIPE) before it takes anything.
bool write_regular(int file, const char* bytes, std::size_t length) {
    std::size_t written = 0;
    while (written < length) {
        const ssize_t result =
            retry_interrupted([&] { return append(file, bytes + written, length - written); });
        if (result <= 0) {
            const int error = result == 0 ? EIO : errno;
            struct stat status;
            if (written > 0 && fstat(file, &status) == 0 &&
                status.st_size >= static_cast<off_t>(written)) {
                // When the cut fails too, the write's error is still the one to report.
                [[maybe_unused]] const int cut =
                    ftruncate(file, status.st_size - static_cast<off_t>(written));
            }
            errno = error;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

struct FileKind {
    bool regular;
    std::int64_t size;
    bool stream;
};

// Only a seekable file has an end: a pipe, a FIFO, a socket or a terminal has none. A file whose
// end lies past its start is taken for a regular one; of the devices only those with a size (a
// block device) look the same, and log_file_is_regular tells them apart before a rotation. fstat
// decides the rest: an empty file and /dev/null both end at 0. The look is an lseek rather than
// an fstat also for a file that another writer holds: a query of a file's times makes the
// holder's next write update them, which slows every holder that has waiters. Only fstat finds a
// stream (a FIFO or a character device), so a regular file's open makes no call for it.
bool kind_of(int file, FileKind& kind) {
    const off_t end = lseek(file, 0, SEEK_END);
    if (end > 0) {
        kind = {true, static_cast<std::int64_t>(end), false};
        return true;
    }
    struct stat status;
    if (fstat(file, &status) != 0) {
        return false;
    }
    const bool regular = S_ISREG(status.st_mode);
    kind = {regular, regular ? static_cast<std::int64_t>(status.st_size) : -1,
            S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)};
    return true;
}

// Whether `path` names the open `file`. Where the system can be asked for the device and inode
// alone (statx), the file's times are not asked for, which would make the next write to it update
// them.
bool names_open_file(const char* path, int file) {
#if defined(STATX_INO)
    struct statx held;
    struct statx named;
    return statx(file, "", AT_EMPTY_PATH, STATX_INO, &held) == 0 &&
           statx(AT_FDCWD, path, 0, STATX_INO, &named) == 0 && held.stx_ino == named.stx_ino &&
           held.stx_dev_major == named.stx_dev_major && held.stx_dev_minor == named.stx_dev_minor;
#else
    struct stat held;
    struct stat named;
    return fstat(file, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
#endif
}

} // namespace

// Only the bytes of the path are written: zeroing the whole buffer would cost more than the
// conversion.
LogFilePath::LogFilePath(const char16_t* path)
    : path_(path), fits_(to_native_path(path, native_.data(), native_.size())) {}

bool log_file_open(const LogFilePath& path, LogFileLook look, LogFile& file) {
    if (!path.fits()) {
        errno = ENAMETOOLONG;
        return false;
    }
    // O_NOCTTY: a terminal named as the log file does not become the host's controlling terminal.
    OwnedDescriptor opened(open(
        path.native(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (!opened) {
        // A lease that another process holds on the file: it has been asked to let go.
        if (errno == EWOULDBLOCK) {
            errno = EBUSY;
        }
        return false;
    }
    // The lock comes before the look at the file, so that the size it finds is the held file's.
    // O_NONBLOCK stays: it changes nothing in the reads and writes of a regular file.
    const bool held = flock(opened.get(), LOCK_EX | LOCK_NB) == 0;
    if (held && look == LogFileLook::REGULAR_LATELY && APPEND_REFUSES_STREAMS) {
        file = {opened.release(), true, -1, false};
        return true;
    }
    const int lockError = errno;
    FileKind kind;
    if (!kind_of(opened.get(), kind)) {
        return false;
    }
    if (kind.regular && !held) {
        errno = lockError == EWOULDBLOCK ? EBUSY : lockError;
        return false;
    }
    if (!kind.regular && held) {
        flock(opened.get(), LOCK_UN);
    }
    file.native = opened.release();
    file.regular = kind.regular;
    file.size = kind.size;
    file.stream = kind.stream;
    return true;
}

// flock() already keeps every other open out.
void log_file_lock_range(LogFile) {}

bool log_file_write(LogFile& file, const char* bytes, std::size_t length,
                    std::int64_t waitMicroseconds) {
    if (file.regular) {
        if (write_regular(descriptor(file), bytes, length)) {
            return true;
        }
        if (errno != ESPIPE) {
            return false;
        }
        // A stream in the place of the file that the open did not look at: one from now on, and
        // not held alone, as a stream's open leaves it.
        flock(descriptor(file), LOCK_UN);
        file.regular = false;
        file.stream = true;
    }
    return write_stream(descriptor(file), bytes, length, waitMicroseconds);
}

std::int64_t log_file_size(LogFile file) {
    struct stat status;
    if (fstat(descriptor(file), &status) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

bool log_file_is_regular(LogFile file) {
    struct stat status;
    return fstat(descriptor(file), &status) == 0 && S_ISREG(status.st_mode);
}

bool log_file_is_at(LogFile file, const char16_t* path) {
    NativePath native(path);
    return native.fits() && names_open_file(native.get(), descriptor(file));
}

// The lock belongs to the open file, not to its name: it moves with it.
bool log_file_rename(LogFile, const char16_t* path, const char16_t* to) {
    return rename_no_replace(path, to);
}

bool log_file_delete(LogFile, const char16_t* path) {
    return delete_file(path);
}

void log_file_close(LogFile file) {
    close(descriptor(file));
}

} // namespace vidiv::platform
