// File system calls on Windows for directory creation and backup rotation (src/util/): status,
// directory creation, deletion and the non-replacing rename, with system errors as errno values.
#include "platform/platform.h"

#include <windows.h>

#include <cerrno>

namespace vidiv::platform {
namespace {

const wchar_t* native(const char16_t* path) {
    return reinterpret_cast<const wchar_t*>(path);
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EINVAL;
    }
}

bool succeeded(BOOL result) {
    if (!result) {
        errno = errno_of(GetLastError());
    }
    return result != 0;
}

} // namespace

PathKind path_status(const char16_t* path) {
    DWORD attributes = GetFileAttributesW(native(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = errno_of(GetLastError());
        return PathKind::missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::directory : PathKind::file;
}

bool create_directory(const char16_t* path) {
    return succeeded(CreateDirectoryW(native(path), nullptr));
}

bool delete_file(const char16_t* path) {
    return succeeded(DeleteFileW(native(path)));
}

bool rename_no_replace(const char16_t* from, const char16_t* to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
    return succeeded(MoveFileExW(native(from), native(to), 0));
}

} // namespace vidiv::platform
