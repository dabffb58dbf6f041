// Record writing: the event-log sink (event_log_sink.h). The entry carries the line from the
// record writer's buffer; nothing is allocated per record.
#include "writer/event_log_sink.h"

namespace vidiv {
namespace {

// Indexed by level, like the id table below, so both must keep the level order: index 4 gives a
// warning entry with id 4.
constexpr platform::EventType EVENT_TYPES[LEVEL_COUNT] = {
    platform::EVENT_ERROR,       platform::EVENT_ERROR,       platform::EVENT_ERROR,
    platform::EVENT_ERROR,       platform::EVENT_WARNING,     platform::EVENT_INFORMATION,
    platform::EVENT_INFORMATION, platform::EVENT_INFORMATION, platform::EVENT_INFORMATION,
    platform::EVENT_INFORMATION,
};

} // namespace

// Levels may share an id: 0 and 1 both give 1, and 5 to 7 all give 5.
const std::uint32_t eventIdByLevel[LEVEL_COUNT] = {1, 1, 2, 3, 4, 5, 5, 5, 6, 7};

void EventLogSink::open() {
    // A repeated open would otherwise overwrite the handle still held and leak it.
    closeSource();
    source_ = platform::event_source_open(EVENT_SOURCE_NAME);
}

bool EventLogSink::write(const BuiltLine& line, DueReport& due) {
    if (!isOpen()) {
        due.set(VQ_ERROR_NO_EVENT_SOURCE);
        return false;
    }
    platform::event_source_report(source_, EVENT_TYPES[line.levelIndex],
                                  eventIdByLevel[line.levelIndex], line.text);
    return true;
}

bool EventLogSink::close(char16_t (&)[STATISTICS_CAPACITY]) {
    closeSource();
    // False means no statistics line; the buffer stays unwritten.
    return false;
}

void EventLogSink::closeSource() {
    if (isOpen()) {
        platform::event_source_close(source_);
        // Makes closing repeatable: the destructor after close() finds nothing left to release.
        source_ = platform::NO_EVENT_SOURCE;
    }
}

} // namespace vidiv
