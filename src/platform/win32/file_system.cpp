// File system calls on Windows: status,
// directory creation, deletion and the non-replacing rename, with system errors as errno values.
#include "platform/file_system.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {

PathKind path_status(const char16_t* path) {
    DWORD attributes = GetFileAttributesW(wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        set_errno_from_last_error();
        return PathKind::MISSING;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::DIRECTORY : PathKind::FILE;
}

bool create_directory(const char16_t* path) {
    return succeeded(CreateDirectoryW(wide(path), nullptr));
}

bool delete_file(const char16_t* path) {
    return succeeded(DeleteFileW(wide(path)));
}

bool rename_no_replace(const char16_t* from, const char16_t* to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
    return succeeded(MoveFileExW(wide(from), wide(to), 0));
}

} // namespace vidiv::platform
