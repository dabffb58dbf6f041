// The event log's stand-in on POSIX: one datagram per entry
// to the local system log's socket, "<PRI>TAG[PID]: MESSAGE" with the entry's priority and the
// source's tag, and the message table's text with the line in place of "%1". Nothing process-wide
// is touched (no openlog()): each source has its own unconnected socket.
#include "platform/event_log.h"
#include "platform/ids.h"

#include "base/limits.h"
#include "base/owned_object.h"
#include "base/seams.h"
#include "base/text.h"
#include "base/utf8.h"
#include "message_texts.h"
#include "platform/posix/posix_support.h"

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

// A source's socket and tag. The source takes the socket over from its opener only once
// it is built, so a block that cannot be had leaves the opener to close the socket.
struct SystemLogSource {
    SystemLogSource(OwnedDescriptor& opened, const EventSourceIdentity& identity)
        : socket(opened.release()) {
        const bool named = identity.ident != nullptr && identity.ident[0] != u'\0';
        make_tag(named ? identity.ident : identity.sourceName, tag);
    }

    OwnedDescriptor socket;
    char tag[TAG_BYTES + 1] = {};
};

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

bool send_datagram(int socket, const char* bytes, std::size_t length) {
    const char* path = SYSTEM_LOG_PATH;
    if (auto systemLogPath = seam_replacement<const char* (*)()>(SeamId::SYSTEM_LOG_PATH)) {
        path = systemLogPath();
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(path);
    if (pathLength >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path, pathLength);
    const ssize_t sent = retry_interrupted([&] {
        return sendto(socket, bytes, length, 0, reinterpret_cast<const sockaddr*>(&address),
                      sizeof address);
    });
    return sent >= 0 && static_cast<std::size_t>(sent) == length;
}

} // namespace

EventSource event_source_open(const EventSourceIdentity& identity) {
    OwnedDescriptor opened(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!opened) {
        return NO_EVENT_SOURCE;
    }
    OwnedObject<SystemLogSource> source = make_owned_object<SystemLogSource>(opened, identity);
    if (!source) {
        return NO_EVENT_SOURCE;
    }
    return reinterpret_cast<EventSource>(source.release());
}

bool event_source_report(EventSource source, EventType, SyslogPriority priority,
                         std::uint32_t eventId, const char16_t* text) {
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
    return send_datagram(system->socket.get(), datagram, static_cast<std::size_t>(out - datagram));
}

void event_source_close(EventSource source) {
    if (source == NO_EVENT_SOURCE) {
        return;
    }
    destroy_owned_object(source_of(source));
}

} // namespace vidiv::platform
