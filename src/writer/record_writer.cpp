// Record writing: the record writer (record_writer.h).
#include "writer/record_writer.h"

#include "base/limits.h"
#include "writer/template.h"
#include "writer/time_zone.h"

#include <cstddef>

namespace vidiv {
namespace {

constexpr LogLevel STATISTICS_LEVEL = 6;

bool is_console(const char16_t* name) {
    // Each && stops at the first mismatch, so a short name is not read past its terminator;
    // "con.txt" fails at the fourth unit and goes to the file sink.
    return (name[0] == u'c' || name[0] == u'C') && (name[1] == u'o' || name[1] == u'O') &&
           (name[2] == u'n' || name[2] == u'N') && name[3] == u'\0';
}

} // namespace

// The settings are kept by reference: they must outlive the writer, and emit reads their current
// values for each record.
RecordWriter::RecordWriter(const LoggerSettings& settings)
    : settings_(settings), line_(OwnedText::allocate(LINE_CAPACITY)), file_(settings),
      console_(settings) {
    if (line_) {
        line_[LINE_CAPACITY - 1] = u'\0';
    }
}

bool RecordWriter::emit(const LogRecord& record, DueReport& due) {
    if (record.level > settings_.filter) {
        return true;
    }
    // Fills the zone cache while it is still empty; time_zone_bias_at does not do so itself, and
    // setNow would then stamp the record in UTC.
    loadTimeZoneBias();
    PackedTime stamp(PACKED_TIME_UNSET);
    const int index = levelIndex(record.level);
    const char16_t* lineTemplate =
        settings_.format ? settings_.format.get() : DEFAULT_LINE_TEMPLATE;
    const int length =
        expandTemplate(lineTemplate, line_.get(), LINE_CAPACITY, record, index, settings_, stamp);
    BuiltLine built{line_.get(), static_cast<std::size_t>(length), index, nullptr};
    Sink* sink = &eventLog_;
    char16_t fileName[FILE_NAME_CAPACITY];
    if (settings_.file) {
        expandTemplate(settings_.file.get(), fileName, FILE_NAME_CAPACITY, record, index, settings_,
                       stamp);
        sink = &console_;
        if (!is_console(fileName)) {
            sink = &file_;
            built.fileName = fileName;
        }
    }
    return sink->write(built, due);
}

void RecordWriter::closeSinks(DueReport& due) {
    char16_t statistics[STATISTICS_CAPACITY];
    eventLog_.close(statistics);
    console_.close(statistics);
    // Without a file no waits were counted since the last close.
    if (!settings_.file || !file_.close(statistics)) {
        return;
    }
    // The empty braces leave args null, so the expansion copies the statistics text without
    // reading values for it.
    LogRecord line{};
    line.level = STATISTICS_LEVEL;
    line.format = statistics;
    emit(line, due);
}

void RecordWriter::resetSinks(DueReport& due) {
    closeSinks(due);
    if (!settings_.file) {
        eventLog_.open();
    }
    // The statistics record from closeSinks is written after the counters restarted, so a wait of
    // its own could still stand in them.
    file_.waits().clear();
}

} // namespace vidiv
