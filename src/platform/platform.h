// The platform layer: everything the operating system provides, behind one interface.
// Implementations live in win32/ and posix/, one file per concern; CMake picks the set.
// Portable code includes this header and never tests which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

// Per-system constants (path separator and root rules, the line end, printf argument types),
// from win32/ or posix/.
#include "platform_traits.h"

namespace vidiv::platform {

// ---- Dynamic loading (library_loading.cpp) ----------------------------------------------------

using LibraryHandle = void*;

// The host framework library's plain file name, loaded with the platform's search order.
const char* host_library_file_name();
LibraryHandle library_load(const char* fileName);
void* library_symbol(LibraryHandle library, const char* name);
void library_release(LibraryHandle library);

// ---- Locale text conversion (locale.cpp) ------------------------------------------------------
// Both directions use the C runtime's current locale. Neither writes a terminator; each stops at
// a NUL, at `length` input units, or before a character that would not fit whole. The "C" locale
// maps bytes 0x00-0xFF to the units of the same value and back (Latin-1) on every system; units
// above 0xFF have no form there.
//
// Nothing the locale cannot convert stops a conversion: widening writes U+FFFD for each byte that
// begins no character, narrowing writes '?' for each character that has no form (a lone surrogate
// has none in any locale, nor has a pair in the Windows runtime's code pages), and both go on.

// Where the text given to a conversion ends. At its length, a character that the length cuts is
// one the locale cannot convert; beyond it (a bound cuts the text), that character is left out.
enum class TextEnd { AT_LENGTH, BEYOND_LENGTH };

// A whole text (ending at `length` or a NUL); returns the units or bytes written.
std::size_t widen_text(const char* text, std::size_t length, char16_t* out, std::size_t capacity);
std::size_t narrow_text(const char16_t* text, std::size_t length, char* out, std::size_t capacity);

// The same conversions in parts: each tells where it stopped, so that the next can go on there.
struct TextConversion {
    std::size_t written;  // units stored in `out`
    std::size_t consumed; // input units they came from
};
TextConversion widen_text_part(const char* text, std::size_t length, TextEnd end, char16_t* out,
                               std::size_t capacity);
TextConversion narrow_text_part(const char16_t* text, std::size_t length, TextEnd end, char* out,
                                std::size_t capacity);

// The bytes of the whole characters at the start of `text` (at most `length`, stopping at a
// NUL): a character that `length` cuts is left out, a byte that begins no character counts as one.
std::size_t whole_characters_length(const char* text, std::size_t length);

// ---- Synchronisation (sync.cpp) ---------------------------------------------------------------
// Opaque objects; each create returns null when the system cannot provide one. Waits have no
// time limit.

struct Event;
struct Semaphore;
struct CriticalSection;

Event* event_create(bool manualReset, bool signalled);
void event_set(Event* event);
void event_reset(Event* event);
void event_wait(Event* event);
void event_close(Event* event);

Semaphore* semaphore_create(int initialCount, int maximumCount);
void semaphore_wait(Semaphore* semaphore);
void semaphore_release(Semaphore* semaphore);
void semaphore_close(Semaphore* semaphore);

CriticalSection* critical_section_create();
void critical_section_enter(CriticalSection* section);
void critical_section_leave(CriticalSection* section);
void critical_section_close(CriticalSection* section);

// For the child of a fork(), which has only the forking thread: the object gets new system
// objects in the state given, whatever a thread of the parent left the old ones in. Windows has no
// fork and keeps its objects.
void event_renew(Event* event, bool signalled);
void semaphore_renew(Semaphore* semaphore, int count);
void critical_section_renew(CriticalSection* section);

// ---- Time (time.cpp) --------------------------------------------------------------------------

// The zone as the Windows time-zone query reports it: UTC = local time + bias + extra bias.
struct TimeZoneReading {
    int rule;                 // 0: no daylight-saving rules, 1: standard time, 2: daylight time
    std::int32_t biasMinutes; // base bias
    std::int32_t extraBiasMinutes; // standard or daylight bias of the rule in effect
};

// The seconds from the Windows epoch (1601-01-01 00:00 UTC) to the Unix epoch (1970-01-01).
inline constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
std::int64_t system_time_100ns();
// False when the system cannot tell the zone.
bool read_time_zone(TimeZoneReading& reading);

// A test seam: while set, the two calls above answer from these functions instead of the system.
struct ClockSource {
    std::int64_t (*systemTime100ns)();
    bool (*readTimeZone)(TimeZoneReading& reading);
};
void set_clock_source_for_testing(const ClockSource* source);

// ---- Process and thread ids (ids.cpp) ---------------------------------------------------------

std::uint32_t process_id();
std::uint32_t thread_id();

// ---- Environment expansion (environment.cpp) --------------------------------------------------
// Expands %NAME% references; an undefined name stays as written. Writes at most `capacity`
// units including the terminator and returns the units the whole expansion needs including the
// terminator (so a result above `capacity` means it did not fit), or 0 when it failed.
std::size_t expand_environment(const char16_t* text, char16_t* out, std::size_t capacity);

// ---- File system (file_system.cpp) ------------------------------------------------------------
// Paths are UTF-16 in the platform's own form. Failures leave errno set.

enum class PathKind { MISSING, FILE, DIRECTORY };

// `missing` also when the status query fails; errno then tells why (ENOENT when it is absent).
// A symbolic link exists whether or not it leads anywhere; one that leads to a directory is one.
PathKind path_status(const char16_t* path);
bool create_directory(const char16_t* path);
bool delete_file(const char16_t* path);
// Never replaces an existing file: fails with EEXIST when `to` exists.
bool rename_no_replace(const char16_t* from, const char16_t* to);

// ---- Log files (log_file.cpp) -------------------------------------------------------------------
// A log file is opened for appending and created when missing, and the open never waits: POSIX
// opens with O_NONBLOCK, so a FIFO without a reader fails at once (ENXIO) and a file that another
// process holds a lease on is busy. A regular file is held alone while it is open: no other
// log_file_open of it (in this process or another) succeeds until it is closed. Windows:
// CreateFileW without sharing, with DELETE access so that the holder can rename it; POSIX:
// open(O_APPEND) and flock(LOCK_EX | LOCK_NB). A pipe or a device is not held alone: it has no
// size to limit and no name to rotate, a pipe takes a line of up to PIPE_BUF bytes whole, and
// whoever may open a device (/dev/null) could otherwise keep every writer from it.

// The held file: a descriptor or handle, kept by value so that using it allocates nothing.
struct LogFile {
    std::intptr_t native;
    // A regular file (on Windows a disk file): only such a file has a size that a limit applies
    // to and a name to rotate. False for a pipe or a device; POSIX takes a seekable device that
    // has a size (a block device) for a regular file and writes it like one, but keeps no other
    // open from it, and log_file_is_regular tells it apart.
    bool regular;
    // A regular file's size as the open found it once the file was held (POSIX), so that a
    // record needs no second query; -1 where the open does not tell it (Windows).
    std::int64_t size;
};

// False on failure with errno: EBUSY when another open holds the file, otherwise the system's
// reason (ENOENT or ENOTDIR when a directory is missing, EACCES, EISDIR, ENAMETOOLONG, ENXIO for
// a FIFO without a reader, ...).
bool log_file_open(const char16_t* path, LogFile& file);
// Locks the whole writable range (0x7FFFFFFF bytes from the start) against opens that share the
// file; closing releases it. A no-op where the open alone excludes everyone (POSIX).
void log_file_lock_range(LogFile file);
// Writes all `length` bytes (repeating partial writes); false with errno when it could not, and
// then (POSIX) the part of a regular file's line that was written is cut off again. A pipe or
// device that takes no more bytes for now (a reader that is slow to read) is waited for at most
// `waitMicroseconds` in all, then the write fails with EAGAIN; a pipe whose reader has gone fails
// with EPIPE and raises no SIGPIPE in the process.
bool log_file_write(LogFile file, const char* bytes, std::size_t length,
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
    bool open(const char16_t* path);
    void close();
    bool isOpen() const { return open_; }
    LogFile file() const { return file_; }

private:
    LogFile file_{};
    bool open_ = false;
};

// ---- Turns at a log file across processes (file_turn.cpp) ---------------------------------------
// Under load a polled open is unfair: a writer that waits for a file held alone loses it again and
// again to writers of other processes that reopen it at once. Windows: the writers of every
// process first wait for a named mutex of the file in the session's namespace, which hands the
// turn to a waiter when it is released and to the next one when its holder dies. POSIX: nothing
// to take; writers that wait for flock() lose nothing under the same load. Programs that take no
// turn still meet the writers at the open.
//
// A record's budget is for one writer that keeps the file, not for the queue of writers that
// take their turns before it, nor for a holder's rotation, which lasts as long as the renames of
// every backup take (under Wine half a millisecond each). The writers of all processes share a
// record of the file's turns, so that a waiter can tell that others got their turns or that one
// rotated while it waited.

// Shared by every process that takes turns at the file. The times are performance_counter()
// readings, which every process of the system shares.
struct FileTurnRecord {
    // How many turns were taken, ever.
    std::int64_t turnsTaken;
    // 1 from before the holder's first rename until after it released the turn.
    std::int64_t rotating;
    // When the last rotation ended.
    std::int64_t lastRotationEnd;
};

// The system's objects of one file's turn.
struct FileTurnNatives {
    std::intptr_t turn = 0;
    std::intptr_t recordStore = 0;
    // Null when the system gives no shared record: waiters then learn nothing of the others.
    FileTurnRecord* record = nullptr;
};

// The turn of one file, taken before its open and released after its close, for as long as the
// path stays the same. Neither copied nor moved: it stays with its file's writer.
class FileTurnAcross {
public:
    FileTurnAcross() = default;
    FileTurnAcross(const FileTurnAcross&) = delete;
    FileTurnAcross& operator=(const FileTurnAcross&) = delete;
    ~FileTurnAcross() { close(); }

    // The turn of the file at `path` (normalised, full); an open one is closed first. False with
    // errno when the system gives none: the writer then meets the others at the open alone.
    bool open(const char16_t* path);
    void close();
    bool isOpen() const { return open_; }
    // Waits at most `waitMicroseconds` for the open turn (0 only looks). True when this thread has
    // it, also when its last holder ended without releasing it (a rotation it marked is over then);
    // false when the time ran out.
    bool take(std::int64_t waitMicroseconds);
    // Only by the thread that took it. A rotation marked during the turn ends after the turn has
    // gone to the next writer.
    void release();
    // Only by the holder, before it rotates the file.
    void markRotation();
    // How many turns writers of all processes took so far (0 without a shared record).
    std::int64_t turnsTaken() const;
    // Whether a writer of any process is rotating the file now, or ended a rotation at or after
    // the counter reading `ticks`.
    bool rotatedSince(std::int64_t ticks) const;

private:
    FileTurnNatives natives_;
    bool open_ = false;
    bool rotationMarked_ = false;
};

// What each system provides for it.
bool file_turn_open(const char16_t* path, FileTurnNatives& natives);
bool file_turn_take(const FileTurnNatives& natives, std::int64_t waitMicroseconds);
void file_turn_release(const FileTurnNatives& natives);
void file_turn_close(const FileTurnNatives& natives);

// ---- Waiting (time.cpp) -------------------------------------------------------------------------

// The performance counter and its frequency per second (0 when the system cannot tell).
std::int64_t performance_counter();
std::int64_t performance_frequency();
// A test seam: while set, performance_counter answers from `counter` instead of the system; the
// sleeps keep the system's counter. Null gives the system's back.
void set_performance_counter_for_testing(std::int64_t (*counter)());
// Sleeps for about `microseconds`, also below one millisecond (where the system's sleep is
// coarser, by yielding the processor until the time has passed).
void sleep_microseconds(std::int64_t microseconds);

// ---- Console (console.cpp) ----------------------------------------------------------------------

// NONE leaves the console's colour as it is; GREY is its usual colour (on a terminal, the reset).
enum class ConsoleColour { NONE, RED, YELLOW, GREY, CYAN };

// Gives the process a console when it has none (Windows AllocConsole; nothing on POSIX).
void console_attach();
// Writes `length` units of `line` to standard output; no output handle writes nothing. With a
// `colour` other than NONE the line is shown in that colour and the usual one is set back after it
// (only on a terminal or console; redirected output gets the plain text). A console gets wide
// text; a file or pipe gets the UTF-8 bytes (U+FFFD for unpaired surrogates), one write per line
// (one whose UTF-8 form is longer than LINE_UTF8_BYTES goes out in pieces).
// Allocates nothing.
void console_write(const char16_t* line, std::size_t length, ConsoleColour colour);

// ---- Event log (event_log.cpp) ------------------------------------------------------------------
// Windows: RegisterEventSourceW / ReportEventW / DeregisterEventSource on the local computer.
// POSIX: one datagram per entry to the local system log, facility user, no openlog().

using EventSource = std::intptr_t;
inline constexpr EventSource NO_EVENT_SOURCE = -1;

enum EventType : int { EVENT_ERROR = 1, EVENT_WARNING = 2, EVENT_INFORMATION = 4 };

// NO_EVENT_SOURCE with errno when the source cannot be registered.
EventSource event_source_open(const char16_t* sourceName);
// One entry with one string: the entry type, the message-table id (1 to 7) and the text that
// stands for "%1" in the id's message. False when it could not be sent. NO_EVENT_SOURCE takes
// reports without effect (false) and closes as nothing.
bool event_source_report(EventSource source, EventType type, std::uint32_t eventId,
                         const char16_t* text);
void event_source_close(EventSource source);
// A test seam (POSIX): the system log's socket path; null restores "/dev/log".
void set_system_log_path_for_testing(const char* socketPath);

// ---- Process forks (fork.cpp) -------------------------------------------------------------------

// Has `prepare` run in the forking thread before each fork() of the process, and `parent` and
// `child` after it in either process. Windows has no fork: nothing is registered.
void at_fork(void (*prepare)(), void (*parent)(), void (*child)());

// ---- Load and unload hooks (load_hooks.cpp, in the shared module only) ------------------------
// The platform's loader calls these, implemented by the module's portable code. On Windows the
// end of the process calls no on_module_unload: its other threads are gone, perhaps holding
// what the unload would release, and the system takes back what the module holds.

void on_module_load();
void on_module_unload();

// Makes `notice` the module's last word to a library it has loaded: called at most once, when
// the module goes, while that library is still whole. POSIX: registered with __cxa_atexit under
// the module's own DSO handle, so that exit() calls it before the static destructors of every
// library loaded before this call (a destructor of the module runs after all of them), and
// dlclose() of the module calls it as well. Windows: called when FreeLibrary detaches the module,
// before on_module_unload; never at the end of the process, whose loader may have detached that
// library already and forbids calls into other libraries. Call it once.
void at_module_unload(void (*notice)());

} // namespace vidiv::platform
