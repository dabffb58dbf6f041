// Log files on POSIX: opened for appending and held alone with flock(), which every other open of
// the file asks for in the same way. An open can win the lock on a file that another holder
// renamed away while it waited; log_file_is_at tells it so.
#include "platform/platform.h"

#include "platform/posix/posix_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv::platform {
namespace {

int descriptor(LogFile file) {
    return static_cast<int>(file.native);
}

} // namespace

bool log_file_open(const char16_t* path, LogFile& file) {
    NativePath native(path);
    if (!native.fits()) {
        return false;
    }
    OwnedDescriptor opened(open(native.get(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!opened) {
        return false;
    }
    if (flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            errno = EBUSY;
        }
        return false;
    }
    file.native = opened.release();
    return true;
}

// flock() already keeps every other open out.
void log_file_lock_range(LogFile) {}

// A line that did not go out whole (a disk that filled up in the middle of it) is taken back, so
// that the file holds no torn line for the next line to run into. The file is held alone and
// appended to, so its last `written` bytes are this line's.
bool log_file_write(LogFile file, const char* bytes, std::size_t length) {
    std::size_t written = 0;
    while (written < length) {
        const ssize_t result = retry_interrupted(
            [&] { return write(descriptor(file), bytes + written, length - written); });
        if (result <= 0) {
            const int error = result == 0 ? EIO : errno;
            struct stat status;
            if (written > 0 && fstat(descriptor(file), &status) == 0 &&
                status.st_size >= static_cast<off_t>(written)) {
                ftruncate(descriptor(file), status.st_size - static_cast<off_t>(written));
            }
            errno = error;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

std::int64_t log_file_size(LogFile file) {
    struct stat status;
    if (fstat(descriptor(file), &status) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

bool log_file_is_at(LogFile file, const char16_t* path) {
    NativePath native(path);
    struct stat held;
    struct stat named;
    return native.fits() && fstat(descriptor(file), &held) == 0 &&
           stat(native.get(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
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
