// File system calls on POSIX for directory creation and backup rotation (src/util/). UTF-16 paths
// become UTF-8 with U+FFFD for unpaired surrogates, in a buffer of PATH_MAX bytes.
#include "platform/platform.h"

#include "base/utf8.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv::platform {
namespace {

class NativePath {
public:
    explicit NativePath(const char16_t* path) {
        fits_ = utf16_to_utf8_replacing(bytes_, path, sizeof bytes_ - 1) != 0 || *path == u'\0';
        bytes_[sizeof bytes_ - 1] = '\0';
        if (!fits_) {
            errno = ENAMETOOLONG;
        }
    }

    bool fits() const { return fits_; }
    const char* get() const { return bytes_; }

private:
    char bytes_[PATH_MAX];
    bool fits_;
};

// Where the file system cannot rename without replacing, a hard link gives the same guarantee:
// link() fails when `to` exists.
bool link_then_unlink(const char* from, const char* to) {
    if (link(from, to) != 0) {
        return false;
    }
    if (unlink(from) != 0) {
        int error = errno;
        unlink(to);
        errno = error;
        return false;
    }
    return true;
}

} // namespace

// A symbolic link exists even when it leads nowhere, as on Windows: rotation must not take its
// name for free. A link to a directory is that directory, so directory creation can go through it.
PathKind path_status(const char16_t* path) {
    NativePath native(path);
    struct stat status;
    if (!native.fits() || lstat(native.get(), &status) != 0) {
        return PathKind::missing;
    }
    if (S_ISLNK(status.st_mode) && stat(native.get(), &status) != 0) {
        return PathKind::file;
    }
    return S_ISDIR(status.st_mode) ? PathKind::directory : PathKind::file;
}

bool create_directory(const char16_t* path) {
    NativePath native(path);
    return native.fits() && mkdir(native.get(), 0777) == 0;
}

bool delete_file(const char16_t* path) {
    NativePath native(path);
    return native.fits() && unlink(native.get()) == 0;
}

bool rename_no_replace(const char16_t* from, const char16_t* to) {
    NativePath nativeFrom(from);
    NativePath nativeTo(to);
    if (!nativeFrom.fits() || !nativeTo.fits()) {
        return false;
    }
    if (renameat2(AT_FDCWD, nativeFrom.get(), AT_FDCWD, nativeTo.get(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return link_then_unlink(nativeFrom.get(), nativeTo.get());
}

} // namespace vidiv::platform
