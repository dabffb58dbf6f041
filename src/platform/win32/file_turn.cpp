// Turns at a log file across processes on Windows: a named mutex in the session's namespace. A
// mutex hands itself to one of its waiters when released, so a writer that waits gets the file
// next, and a holder that dies leaves it abandoned, which the next waiter takes as its turn (the
// system closed the dead holder's file with it).
//
// A mutex name may not hold a backslash and is limited to MAX_PATH units, so the name is a 64-bit
// hash of the path folded to upper case (file names ignore case) rather than the path. Two files
// whose paths share a hash share a turn: their writers wait for each other a little and lose
// nothing. A path that folds differently from the file system's own table only misses its turn
// and meets the other writers at the open.
//
// The ledger of the file's turns is a small shared mapping named with the same hash.
#include "platform/file_turn.h"

#include "platform/win32/file_turn_name.h"
#include "platform/win32/win32_support.h"

#include <cstdint>

namespace vidiv::platform {
namespace {

constexpr wchar_t TURN_PREFIX[] = L"Local\\vidiv-file-";
constexpr wchar_t LEDGER_PREFIX[] = L"Local\\vidiv-file-turns-";
constexpr int FOLD_CHUNK_UNITS = 64;

HANDLE handle_of(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

// FNV-1a over the upper-case units, folded a chunk at a time on the stack. A chunk never ends
// between the two units of a pair, which fold together.
std::uint64_t folded_hash(const char16_t* path) {
    std::uint64_t hash = 14695981039346656037u;
    while (*path != u'\0') {
        int units = 0;
        while (units < FOLD_CHUNK_UNITS && path[units] != u'\0') {
            ++units;
        }
        if (units == FOLD_CHUNK_UNITS && path[units] != u'\0' && path[units - 1] >= 0xD800 &&
            path[units - 1] <= 0xDBFF) {
            --units;
        }
        wchar_t folded[FOLD_CHUNK_UNITS];
        int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide(path), units,
                                   folded, FOLD_CHUNK_UNITS, nullptr, nullptr, 0);
        const wchar_t* hashed = folded;
        if (length <= 0) {
            hashed = wide(path);
            length = units;
        }
        for (int at = 0; at < length; ++at) {
            hash = (hash ^ static_cast<std::uint16_t>(hashed[at])) * 1099511628211u;
        }
        path += units;
    }
    return hash;
}

// The prefix, then the path's hash in 16 hexadecimal digits.
template <std::size_t PREFIX_CAPACITY>
void object_name(const wchar_t (&prefix)[PREFIX_CAPACITY], const char16_t* path,
                 wchar_t (&name)[FILE_TURN_NAME_CAPACITY]) {
    constexpr std::size_t prefixUnits = PREFIX_CAPACITY - 1;
    static_assert(prefixUnits + 16 + 1 <= FILE_TURN_NAME_CAPACITY);
    for (std::size_t at = 0; at < prefixUnits; ++at) {
        name[at] = prefix[at];
    }
    const std::uint64_t hash = folded_hash(path);
    for (std::size_t digit = 0; digit < 16; ++digit) {
        name[prefixUnits + digit] = L"0123456789abcdef"[(hash >> (60 - 4 * digit)) & 0xF];
    }
    name[prefixUnits + 16] = L'\0';
}

} // namespace

void file_turn_name(const char16_t* path, wchar_t (&name)[FILE_TURN_NAME_CAPACITY]) {
    object_name(TURN_PREFIX, path, name);
}

void file_turn_ledger_name(const char16_t* path, wchar_t (&name)[FILE_TURN_NAME_CAPACITY]) {
    object_name(LEDGER_PREFIX, path, name);
}

// A ledger that cannot be had leaves the turn without one: its waiters then give up after one
// wait whatever the others do, and lose only what they would have written. A new mapping starts
// zeroed.
bool file_turn_open(const char16_t* path, FileTurnNatives& natives) {
    wchar_t name[FILE_TURN_NAME_CAPACITY];
    file_turn_name(path, name);
    OwnedHandle mutex(CreateMutexW(nullptr, FALSE, name));
    if (!mutex) {
        set_errno_from_last_error();
        return false;
    }
    natives = FileTurnNatives{};
    natives.turn = reinterpret_cast<std::intptr_t>(mutex.release());
    file_turn_ledger_name(path, name);
    OwnedHandle store(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(FileTurnLedger), name));
    if (!store) {
        return true;
    }
    void* view =
        MapViewOfFile(store.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(FileTurnLedger));
    if (view != nullptr) {
        natives.ledgerStore = reinterpret_cast<std::intptr_t>(store.release());
        natives.ledger = static_cast<FileTurnLedger*>(view);
    }
    return true;
}

bool file_turn_take(const FileTurnNatives& natives, std::int64_t waitMicroseconds) {
    const DWORD milliseconds =
        waitMicroseconds <= 0 ? 0 : static_cast<DWORD>((waitMicroseconds + 999) / 1000);
    const DWORD result = WaitForSingleObject(handle_of(natives.turn), milliseconds);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void file_turn_release(const FileTurnNatives& natives) {
    ReleaseMutex(handle_of(natives.turn));
}

void file_turn_close(const FileTurnNatives& natives) {
    CloseHandle(handle_of(natives.turn));
    if (natives.ledger != nullptr) {
        UnmapViewOfFile(natives.ledger);
        CloseHandle(handle_of(natives.ledgerStore));
    }
}

} // namespace vidiv::platform
