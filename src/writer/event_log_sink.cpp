// Record writing: the event-log sink (event_log_sink.h). The entry carries the line from the
// record writer's buffer; nothing is allocated per record.
#include "writer/event_log_sink.h"

#include "hostlink/report.h"
#include "writer/file_wait.h"

#include <cerrno>
#include <iterator>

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

// The system log's severities keep the levels' order and every distinction syslog has, but never
// emerg (0), which many systems write to every terminal: levels 0 and 1 send alert.
constexpr int SYSLOG_SEVERITIES[LEVEL_COUNT] = {1, 1, 2, 3, 4, 5, 6, 6, 7, 7};

constexpr char16_t PATH_REPORT[] = u"('%ls')";

} // namespace

// Levels may share an id: 0 and 1 both give 1, and 5 to 7 all give 5.
const std::uint32_t eventIdByLevel[LEVEL_COUNT] = {1, 1, 2, 3, 4, 5, 5, 5, 6, 7};

void EventLogSink::reset() {
    if (!settings_.file) {
        closeSource();
        source_ = platform::event_source_open(
            {.sourceName = EVENT_SOURCE_NAME, .ident = settings_.ident.get()});
    }
}

bool EventLogSink::write(BuiltLine& line) {
    if (!isOpen()) {
        report_error(VQ_ERROR_NO_EVENT_SOURCE, nullptr);
        return false;
    }
    // A system log that cannot be reached loses the entry as it does any program's; only a queue
    // that stayed full for the whole wait is the logger's to report.
    if (!platform::event_source_report(
            source_, EVENT_TYPES[line.levelIndex],
            {.facility = settings_.facility, .severity = SYSLOG_SEVERITIES[line.levelIndex]},
            eventIdByLevel[line.levelIndex], line.text, FILE_WAIT_BUDGET_MICROSECONDS) &&
        errno == EAGAIN) {
        char16_t path[platform::EVENT_LOG_PATH_UNITS];
        platform::event_log_path(path, std::size(path));
        report_error(EAGAIN, PATH_REPORT, path);
        return false;
    }
    return true;
}

void EventLogSink::closeSource() {
    if (isOpen()) {
        platform::event_source_close(source_);
        // Makes closing repeatable: the destructor after close() finds nothing left to release.
        source_ = platform::NO_EVENT_SOURCE;
    }
}

} // namespace vidiv
