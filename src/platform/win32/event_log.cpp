// The event log on Windows: an event source of the local
// computer, and entries of one string whose texts come from the module's message table (res/).
#include "platform/event_log.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {
namespace {

HANDLE handle_of(EventSource source) {
    return reinterpret_cast<HANDLE>(source);
}

} // namespace

EventSource event_source_open(const EventSourceIdentity& identity) {
    HANDLE source = RegisterEventSourceW(nullptr, wide(identity.sourceName));
    if (source == nullptr) {
        set_errno_from_last_error();
        return NO_EVENT_SOURCE;
    }
    return reinterpret_cast<EventSource>(source);
}

bool event_source_report(EventSource source, EventType type, SyslogPriority, std::uint32_t eventId,
                         const char16_t* text, std::int64_t) {
    if (source == NO_EVENT_SOURCE) {
        errno = EBADF;
        return false;
    }
    const wchar_t* strings[] = {wide(text)};
    if (ReportEventW(handle_of(source), static_cast<WORD>(type), 0, eventId, nullptr, 1, 0, strings,
                     nullptr) == 0) {
        set_errno_from_last_error();
        return false;
    }
    return true;
}

void event_source_close(EventSource source) {
    if (source == NO_EVENT_SOURCE) {
        return;
    }
    DeregisterEventSource(handle_of(source));
}

void event_log_path(char16_t* path, std::size_t) {
    path[0] = u'\0';
}

void event_log_release() {}

} // namespace vidiv::platform
