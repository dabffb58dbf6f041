// Log files on Windows: CreateFileW without sharing, so that no
// other open of the file succeeds while it is held, with DELETE access, so that the holder can
// rename or delete it through its own handle (the path refuses both while the file is held).
#include "platform/log_file.h"

#include "base/limits.h"
#include "base/text.h"
#include "platform/win32/win32_support.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace vidiv::platform {
namespace {

constexpr DWORD LOCK_RANGE_BYTES = 0x7FFFFFFF;

HANDLE handle_of(LogFile file) {
    return reinterpret_cast<HANDLE>(file.native);
}

// FILE_RENAME_INFO with room for a file name of FILE_NAME_CAPACITY units, on the stack: a held
// file is used without allocating, and a host thread may have a small stack.
constexpr std::size_t RENAME_NAME_UNITS = FILE_NAME_CAPACITY;
constexpr std::size_t RENAME_NAME_OFFSET = offsetof(FILE_RENAME_INFO, FileName);
union RenameInformation {
    FILE_RENAME_INFO info;
    unsigned char bytes[RENAME_NAME_OFFSET + RENAME_NAME_UNITS * sizeof(WCHAR)];
};

} // namespace

LogFilePath::LogFilePath(const char16_t* path) : path_(path), native_{} {}

bool log_file_open(const LogFilePath& path, LogFileLook look, LogFile& file) {
    HANDLE handle = CreateFileW(wide(path.get()),
                                FILE_APPEND_DATA | DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES, 0,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? EBUSY
                                                                                  : errno_of(error);
        return false;
    }
    file.native = reinterpret_cast<std::intptr_t>(handle);
    // A path's kind follows from its name (a disk path never becomes a pipe or a device), so a
    // path that was a disk file lately still is one.
    const DWORD type = look == LogFileLook::REGULAR_LATELY ? FILE_TYPE_DISK : GetFileType(handle);
    file.regular = type == FILE_TYPE_DISK;
    file.size = -1;
    file.stream = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
    return true;
}

// Keeps out opens of the file with sharing; closing the handle releases the lock.
void log_file_lock_range(LogFile file) {
    OVERLAPPED start{};
    LockFileEx(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
               LOCK_RANGE_BYTES, 0, &start);
}

// Nothing here waits for a reader: a named pipe opened as above holds no right to write data
// (FILE_APPEND_DATA is a pipe's right to create an instance), so its writes are refused at once;
// its open fails at once as well when no instance is free or no server is there.
bool log_file_write(LogFile& file, const char* bytes, std::size_t length, std::int64_t) {
    while (length > 0) {
        const DWORD chunk = static_cast<DWORD>(length < std::numeric_limits<DWORD>::max()
                                                   ? length
                                                   : std::numeric_limits<DWORD>::max());
        DWORD written = 0;
        if (!succeeded(WriteFile(handle_of(file), bytes, chunk, &written, nullptr))) {
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        length -= written;
    }
    return true;
}

std::int64_t log_file_size(LogFile file) {
    LARGE_INTEGER size{};
    if (!succeeded(GetFileSizeEx(handle_of(file), &size))) {
        return -1;
    }
    return size.QuadPart;
}

// GetFileType at the open told it already.
bool log_file_is_regular(LogFile file) {
    return file.regular;
}

// Nobody can rename a file that is held without sharing: the path names it while it is held.
bool log_file_is_at(LogFile, const char16_t*) {
    return true;
}

bool log_file_rename(LogFile file, const char16_t*, const char16_t* to) {
    const std::size_t units = text_length(to);
    if (units >= RENAME_NAME_UNITS) {
        errno = ENAMETOOLONG;
        return false;
    }
    RenameInformation rename;
    std::memset(rename.bytes, 0, RENAME_NAME_OFFSET);
    rename.info.ReplaceIfExists = FALSE;
    rename.info.FileNameLength = static_cast<DWORD>(units * sizeof(WCHAR));
    const std::size_t nameBytes = (units + 1) * sizeof(WCHAR);
    std::memcpy(rename.bytes + RENAME_NAME_OFFSET, to, nameBytes);
    return succeeded(
        SetFileInformationByHandle(handle_of(file), FileRenameInfo, &rename.info,
                                   static_cast<DWORD>(RENAME_NAME_OFFSET + nameBytes)));
}

// The file goes when its handle is closed.
bool log_file_delete(LogFile file, const char16_t*) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return succeeded(SetFileInformationByHandle(handle_of(file), FileDispositionInfo, &disposition,
                                                sizeof disposition));
}

void log_file_close(LogFile file) {
    CloseHandle(handle_of(file));
}

} // namespace vidiv::platform
