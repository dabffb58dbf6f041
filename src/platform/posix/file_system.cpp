// File system calls on POSIX, on the native paths of posix_support.h.
#include "platform/file_system.h"

#include "platform/posix/posix_support.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv::platform {
namespace {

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
        return PathKind::MISSING;
    }
    if (S_ISLNK(status.st_mode) && stat(native.get(), &status) != 0) {
        return PathKind::FILE;
    }
    return S_ISDIR(status.st_mode) ? PathKind::DIRECTORY : PathKind::FILE;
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
