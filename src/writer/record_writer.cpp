// Record writing: the logger's record writer (writeRecord, emitRecord) with its sink choice, and
// the closing and reset of its sinks (closeSinks, resetSinks) with the wait-statistics line.
// Callers: the log calls (log_calls.cpp) and the logger's destructor (src/module/logger.cpp).
#include "base/text.h"
#include "format/format.h"
#include "hostlink/report.h"
#include "module/logger.h"
#include "platform/platform.h"
#include "writer/console_sink.h"
#include "writer/due_report.h"
#include "writer/event_log_sink.h"
#include "writer/file_sink.h"
#include "writer/level_names.h"
#include "writer/template.h"
#include "writer/time_zone.h"

#include <cerrno>

namespace vidiv {
namespace {

constexpr LogLevel STATS_LEVEL = 6;
constexpr int STATS_CAPACITY = 128;

bool is_console(const char16_t* name) {
    return (name[0] == u'c' || name[0] == u'C') && (name[1] == u'o' || name[1] == u'O') &&
           (name[2] == u'n' || name[2] == u'N') && name[3] == u'\0';
}

} // namespace

bool libvqLog::writeRecord(const LogRecord* record) {
    if (record == nullptr) {
        report_error(EINVAL, u"(!ptr)");
        return false;
    }
    DueReport due;
    lockExclusive();
    const bool written = emitRecord(*record, due);
    unlock();
    if (!written) {
        send_due_report(due);
    }
    return written;
}

bool libvqLog::emitRecord(const LogRecord& record, DueReport& due) {
    if (record.level > filter) {
        return true;
    }
    loadTimeZoneBias();
    PackedTime stamp(PACKED_TIME_UNSET);
    const int index = levelIndex(record.level);
    expandTemplate(format != nullptr ? format : DEFAULT_LINE_TEMPLATE, lineBuffer, lineCapacity,
                   record, index, *this, stamp);
    if (file == nullptr || file[0] == u'\0') {
        return write_to_event_log(*this, index, due);
    }
    char16_t fileName[FILE_NAME_CAPACITY];
    expandTemplate(file, fileName, FILE_NAME_CAPACITY, record, index, *this, stamp);
    if (is_console(fileName)) {
        write_to_console(*this, index);
        return true;
    }
    return write_to_file(*this, fileName, due);
}

// The line goes into the sink whose waits it counts, once: the counters are cleared after it,
// so the closing steps inside a reset that follows find nothing left to write.
void libvqLog::closeSinks(LockHeld lock) {
    if (eventSourceOpen) {
        if (eventSource != platform::NO_EVENT_SOURCE) {
            platform::event_source_close(eventSource);
        }
        eventSource = platform::NO_EVENT_SOURCE;
        eventSourceOpen = false;
    }
    if (file == nullptr || waitCount == 0) {
        return;
    }
    char16_t text[STATS_CAPACITY];
    format_wide(text, STATS_CAPACITY,
                u"Number of waits: %d; Maximum timeout: %d; Average timeout: %d", waitCount,
                waitMax, static_cast<std::int32_t>(waitTotal / waitCount));
    LogRecord stats{};
    stats.level = STATS_LEVEL;
    stats.format = text;
    if (lock == LockHeld::YES) {
        DueReport due;
        if (!emitRecord(stats, due)) {
            send_due_report(due);
        }
    } else {
        writeRecord(&stats);
    }
    waitCount = 0;
    waitMax = 0;
    waitTotal = 0;
}

void libvqLog::resetSinks(LockHeld lock) {
    closeSinks(lock);
    if (file == nullptr) {
        eventSource = platform::event_source_open(EVENT_SOURCE_NAME);
        // A source that could not be registered stays closed, so its records are reported.
        eventSourceOpen = eventSource != platform::NO_EVENT_SOURCE;
    }
    waitCount = 0;
    waitMax = 0;
    waitTotal = 0;
}

} // namespace vidiv
