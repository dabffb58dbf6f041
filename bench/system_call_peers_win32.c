/* Benchmarks: the plain C Windows peer of one record; see system_call_peers_win32.h. */
#include "system_call_peers_win32.h"

#include <windows.h>

void* peer_turn_open(const wchar_t* name) {
    return CreateMutexW(NULL, FALSE, name);
}

void peer_turn_close(void* turn) {
    CloseHandle(turn);
}

int peer_write_with_turn(void* turn, const char* path, const char* line, size_t length) {
    const DWORD taken = WaitForSingleObject(turn, INFINITE);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
        return -1;
    }
    int result = -1;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA | SYNCHRONIZE, 0, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        /* As the module does: the lock keeps out opens with sharing, and what it answers does
         * not matter. */
        OVERLAPPED start = {0};
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start);
        DWORD written = 0;
        if (WriteFile(file, line, (DWORD)length, &written, NULL) && written == length) {
            result = 0;
        }
        CloseHandle(file);
    }
    ReleaseMutex(turn);
    return result;
}
