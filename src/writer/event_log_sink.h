// Record writing: the event-log sink and the name of the module's event source.
#pragma once

#include "platform/platform.h"
#include "settings/levels.h"
#include "writer/sink.h"

#include <cstdint>

namespace vidiv {

inline constexpr char16_t EVENT_SOURCE_NAME[] = u"VQ log";

// The event id of each level index: the message-table text that frames the line.
extern const std::uint32_t eventIdByLevel[LEVEL_COUNT];

// Entries of the module's event source, which the sink owns from its open to its close. Without
// an open source a line is reported (0x1000).
class EventLogSink final : public Sink {
public:
    EventLogSink() = default;
    EventLogSink(const EventLogSink&) = delete;
    EventLogSink& operator=(const EventLogSink&) = delete;
    ~EventLogSink() { closeSource(); }

    // Registers the source; one that cannot be registered leaves the sink closed.
    void open();
    bool isOpen() const { return source_ != platform::NO_EVENT_SOURCE; }

    bool write(const BuiltLine& line, DueReport& due) override;
    bool close(char16_t (&statistics)[STATISTICS_CAPACITY]) override;

private:
    void closeSource();

    platform::EventSource source_ = platform::NO_EVENT_SOURCE;
};

} // namespace vidiv
