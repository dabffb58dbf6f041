// The event log's stand-in on POSIX: one datagram per entry
// to the local system log's socket, "<PRI>TAG[PID]: MESSAGE" with the entry's priority and the
// source's tag, and the message table's text with the line in place of "%1". Nothing of the
// host's is touched (no openlog()): the module has one socket of its own for the process, opened
// with the first source and shared by every source. Sends of whole datagrams on one socket need
// no lock between threads; its opening is a compare-and-swap, which a fork cannot leave held.
//
// The socket is connected to the system log's path: only then does poll() tell when the reader's
// queue has room again, so that a full queue is waited for within the caller's budget rather
// than for ever. When the daemon restarts, the socket it had goes and a send says so
// (ECONNREFUSED, then ENOTCONN): the entry connects again to the path and is sent once more. A
// child of fork() shares the socket with its parent, as it shares every descriptor; a program
// that the process executes does not get it (SOCK_CLOEXEC).
#include "platform/event_log.h"
#include "platform/ids.h"

#include "base/limits.h"
#include "base/owned_object.h"
#include "base/seams.h"
#include "base/text.h"
#include "base/utf8.h"
#include "message_texts.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/room_wait.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sys/socket.h>
#include <sys/un.h>

namespace vidiv::platform {
namespace {

constexpr const char* SYSTEM_LOG_PATH = "/dev/log";
// The syslog format caps a tag at 32 characters.
constexpr std::size_t TAG_BYTES = 32;
// The header ("<PRI>", the tag, "[PID]: " and the message text before the line) and a line of
// LINE_CAPACITY units as UTF-8.
constexpr std::size_t HEADER_BYTES = 128;

bool tag_character(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'_' || unit == u'-';
}

// Parsers end a tag at the first character outside RFC 3164's; a surrogate pair is one character.
void make_tag(const char16_t* name, char (&tag)[TAG_BYTES + 1]) {
    std::size_t length = 0;
    for (const char16_t* at = name; *at != u'\0' && length < TAG_BYTES; ++at) {
        tag[length++] = tag_character(*at) ? static_cast<char>(*at) : '_';
        if (*at >= 0xD800 && *at < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
            ++at;
        }
    }
    tag[length] = '\0';
}

// A source's tag; the socket is the process's.
struct SystemLogSource {
    explicit SystemLogSource(const EventSourceIdentity& identity) {
        const bool named = identity.ident != nullptr && identity.ident[0] != u'\0';
        make_tag(named ? identity.ident : identity.sourceName, tag);
    }

    char tag[TAG_BYTES + 1] = {};
};

// The process's socket, -1 until the first source opens it.
std::atomic<int> processSocket{-1};
// The count of changes of the path's seam, plus one, under which the socket was last connected:
// a test that puts another path in place gets a socket connected to it. 0 before the first.
std::atomic<std::uint32_t> connectedUnder{0};

SystemLogSource* source_of(EventSource source) {
    return reinterpret_cast<SystemLogSource*>(source);
}

// The line without its line end: the entry is one line of the system log.
const char16_t* line_end(const char16_t* text) {
    const char16_t* end = text + text_length(text);
    while (end > text && (end[-1] == u'\r' || end[-1] == u'\n')) {
        --end;
    }
    return end;
}

const char* system_log_path() {
    if (auto systemLogPath = seam_replacement<const char* (*)()>(SeamId::SYSTEM_LOG_PATH)) {
        return systemLogPath();
    }
    return SYSTEM_LOG_PATH;
}

// The process's socket, opened by the first caller; of openers that race, the first keeps its
// socket and the others close theirs. -1 with errno when none can be opened.
int process_socket() {
    const int socket = processSocket.load(std::memory_order_acquire);
    if (socket >= 0) {
        return socket;
    }
    OwnedDescriptor opened(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!opened) {
        return -1;
    }
    int first = -1;
    if (processSocket.compare_exchange_strong(first, opened.get(), std::memory_order_acq_rel)) {
        return opened.release();
    }
    return first;
}

bool connect_to_system_log(int socket, std::uint32_t under) {
    const char* path = system_log_path();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(path);
    if (pathLength >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path, pathLength);
    if (retry_interrupted([&] {
            return connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }) != 0) {
        return false;
    }
    connectedUnder.store(under, std::memory_order_release);
    return true;
}

// Without blocking: a full queue at the reader is waited for until `waitMicroseconds` have
// passed (false with EAGAIN then). A daemon that went since the last entry is connected to again,
// once.
bool send_datagram(const char* bytes, std::size_t length, std::int64_t waitMicroseconds) {
    const int socket = processSocket.load(std::memory_order_acquire);
    const std::uint32_t under = seam_changes(SeamId::SYSTEM_LOG_PATH) + 1;
    if (connectedUnder.load(std::memory_order_acquire) != under &&
        !connect_to_system_log(socket, under)) {
        return false;
    }
    const std::int64_t deadline = now_microseconds() + waitMicroseconds;
    bool connectedAgain = false;
    for (;;) {
        const ssize_t sent = retry_interrupted(
            [&] { return send(socket, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL); });
        if (sent >= 0) {
            return static_cast<std::size_t>(sent) == length;
        }
        if ((errno == ECONNREFUSED || errno == ENOTCONN) && !connectedAgain) {
            connectedAgain = true;
            if (!connect_to_system_log(socket, under)) {
                return false;
            }
        } else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for_room(socket, deadline)) {
            return false;
        }
    }
}

} // namespace

EventSource event_source_open(const EventSourceIdentity& identity) {
    if (process_socket() < 0) {
        return NO_EVENT_SOURCE;
    }
    OwnedObject<SystemLogSource> source = make_owned_object<SystemLogSource>(identity);
    if (!source) {
        return NO_EVENT_SOURCE;
    }
    return reinterpret_cast<EventSource>(source.release());
}

bool event_source_report(EventSource source, EventType, SyslogPriority priority,
                         std::uint32_t eventId, const char16_t* text,
                         std::int64_t waitMicroseconds) {
    if (source == NO_EVENT_SOURCE) {
        errno = EBADF;
        return false;
    }
    const SystemLogSource* system = source_of(source);
    const char* messageText = eventId < std::size(MESSAGE_TEXTS) ? MESSAGE_TEXTS[eventId] : nullptr;
    char datagram[HEADER_BYTES + LINE_UTF8_BYTES];
    const int header = std::snprintf(datagram, HEADER_BYTES, "<%d>%s[%u]: %s",
                                     priority.facility * 8 + priority.severity, system->tag,
                                     static_cast<unsigned>(process_id()),
                                     messageText != nullptr ? messageText : "");
    const char16_t* at = text;
    char* out = datagram + header;
    convert_utf16_to_utf8_replacing(at, line_end(text), out, datagram + sizeof datagram);
    return send_datagram(datagram, static_cast<std::size_t>(out - datagram), waitMicroseconds);
}

void event_source_close(EventSource source) {
    if (source == NO_EVENT_SOURCE) {
        return;
    }
    destroy_owned_object(source_of(source));
}

void event_log_path(char16_t* path, std::size_t capacity) {
    const char* at = system_log_path();
    const char* const end = at + std::strlen(at);
    std::size_t length = 0;
    while (at < end && length + 2 < capacity) {
        char16_t units[2];
        const Utf8Step step = decode_utf8_step(at, static_cast<std::size_t>(end - at), units);
        if (step.units == 0) {
            path[length++] = u'\uFFFD';
        }
        for (int unit = 0; unit < step.units; ++unit) {
            path[length++] = units[unit];
        }
        at += step.length;
    }
    path[length] = u'\0';
}

void event_log_release() {
    const int socket = processSocket.exchange(-1, std::memory_order_acq_rel);
    if (socket >= 0) {
        close(socket);
    }
    connectedUnder.store(0, std::memory_order_release);
}

} // namespace vidiv::platform
