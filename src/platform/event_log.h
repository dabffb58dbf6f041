// The platform layer: the system's event log (<os>/event_log.cpp). Windows:
// RegisterEventSourceW / ReportEventW / DeregisterEventSource on the local computer. POSIX: one
// datagram per entry to the local system log, no openlog(), through one socket for the process
// that every source shares; its socket path is a seam that tests replace (base/seams.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vidiv::platform {

using EventSource = std::intptr_t;
inline constexpr EventSource NO_EVENT_SOURCE = -1;

enum EventType : int { EVENT_ERROR = 1, EVENT_WARNING = 2, EVENT_INFORMATION = 4 };

// The system log's facility user (POSIX); Windows has no facilities.
inline constexpr int SYSLOG_FACILITY_USER = 1;

// What a source is opened with. Windows registers the source name and uses nothing else. POSIX
// sends each entry under a tag made of the identity: letters, digits and "._-" kept, any other
// character "_", cut at 32 characters; the source name stands in for a null or empty identity.
struct EventSourceIdentity {
    const char16_t* sourceName;
    const char16_t* ident = nullptr;
};

// Where the system log files an entry (POSIX): a facility code and a severity from 0 (emerg) to
// 7 (debug). Windows ignores it.
struct SyslogPriority {
    int facility;
    int severity;
};

// Room for the system log's socket path as event_log_path gives it.
inline constexpr std::size_t EVENT_LOG_PATH_UNITS = 128;

// NO_EVENT_SOURCE with errno when the source cannot be registered (POSIX: also when the process's
// socket cannot be opened, at the first source or at one after a first that failed).
EventSource event_source_open(const EventSourceIdentity& identity);
// One entry with one string: the entry type (Windows), the system log's priority (POSIX), the
// message-table id (1 to 7) and the text that stands for "%1" in the id's message. False with
// errno when it could not be sent; on POSIX EAGAIN when the system log's queue had no room for
// `waitMicroseconds`, which the send waits for it at most (Windows does not wait). NO_EVENT_SOURCE
// takes reports without effect (false) and closes as nothing.
bool event_source_report(EventSource source, EventType type, SyslogPriority priority,
                         std::uint32_t eventId, const char16_t* text,
                         std::int64_t waitMicroseconds);
void event_source_close(EventSource source);
// The system log's socket path (POSIX), for a report that names it: UTF-16 with one U+FFFD for each
// maximal subpart of what is not UTF-8, cut to `capacity` units (at least 1) with its terminator.
// Empty on Windows, whose event log has no path.
void event_log_path(char16_t* path, std::size_t capacity);
// Closes what the event log keeps for the whole process (POSIX: the socket), at the module's
// unload; nothing on Windows, where each source is all there is.
void event_log_release();

} // namespace vidiv::platform
