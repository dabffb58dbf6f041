// The platform layer: the system's event log (<os>/event_log.cpp). Windows:
// RegisterEventSourceW / ReportEventW / DeregisterEventSource on the local computer. POSIX: one
// datagram per entry to the local system log, facility user, no openlog(); its socket path is a
// seam that tests replace (base/seams.h).
#pragma once

#include <cstdint>

namespace vidiv::platform {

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

} // namespace vidiv::platform
