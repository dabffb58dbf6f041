// Record writing: the event-log sink and the name of the module's event source.
#pragma once

#include "platform/platform.h"
#include "settings/levels.h"
#include "settings/logger_settings.h"
#include "writer/sink.h"

#include <cstdint>

namespace vidiv {

inline constexpr char16_t EVENT_SOURCE_NAME[] = u"VQ log";

// The event id of each level index: the message-table text that frames the line.
extern const std::uint32_t eventIdByLevel[LEVEL_COUNT];

// Entries of the module's event source, which the sink owns from its open to its close. The
// source opens on a reset when the logger has no file, under the logger's identity; each entry
// goes to the system log (POSIX) with the logger's facility as it is at that record. Without an
// open source a line is reported (0x1000); an entry that the system log's queue had no room for
// within the file wait's budget is reported as EAGAIN with the socket's path, and lost.
class EventLogSink final : public Sink {
public:
    explicit EventLogSink(const LoggerSettings& settings) : settings_(settings) {}
    EventLogSink(const EventLogSink&) = delete;
    EventLogSink& operator=(const EventLogSink&) = delete;
    ~EventLogSink() { closeSource(); }

    bool write(BuiltLine& line) override;
    // The source is the sink's, and a reset replaces it.
    bool writesUnderLock() const override { return true; }
    void close() override { closeSource(); }
    // Registers the source when the logger has no file; one that cannot be registered leaves the
    // sink closed.
    void reset() override;

private:
    bool isOpen() const { return source_ != platform::NO_EVENT_SOURCE; }
    void closeSource();

    const LoggerSettings& settings_;
    platform::EventSource source_ = platform::NO_EVENT_SOURCE;
};

} // namespace vidiv
