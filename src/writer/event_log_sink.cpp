// Record writing: the event-log sink (event_log_sink.h). The entry carries the line from the
// logger's own buffer; nothing is allocated per record.
#include "writer/event_log_sink.h"

#include "module/logger.h"
#include "platform/platform.h"
#include "writer/due_report.h"

namespace vidiv {
namespace {

constexpr platform::EventType EVENT_TYPES[LEVEL_COUNT] = {
    platform::EVENT_ERROR,       platform::EVENT_ERROR,       platform::EVENT_ERROR,
    platform::EVENT_ERROR,       platform::EVENT_WARNING,     platform::EVENT_INFORMATION,
    platform::EVENT_INFORMATION, platform::EVENT_INFORMATION, platform::EVENT_INFORMATION,
    platform::EVENT_INFORMATION,
};

} // namespace

const std::uint32_t eventIdByLevel[LEVEL_COUNT] = {1, 1, 2, 3, 4, 5, 5, 5, 6, 7};

bool write_to_event_log(const libvqLog& logger, int levelIndex, DueReport& due) {
    if (!logger.eventSourceOpen) {
        due.set(VQ_ERROR_NO_EVENT_SOURCE);
        return false;
    }
    platform::event_source_report(logger.eventSource, EVENT_TYPES[levelIndex],
                                  eventIdByLevel[levelIndex], logger.lineBuffer);
    return true;
}

} // namespace vidiv
