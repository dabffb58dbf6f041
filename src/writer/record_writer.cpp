// Record writing: the record writer (record_writer.h).
#include "writer/record_writer.h"

#include "base/limits.h"
#include "writer/time_zone.h"

#include <cstddef>

namespace vidiv {
namespace {

// The statistics line passes the same filter as other records, so a filter below 6 drops it.
constexpr LogLevel STATISTICS_LEVEL = 6;
constexpr int STATISTICS_CAPACITY = 128;

} // namespace

RecordWriter::RecordWriter(const LoggerSettings& settings)
    : settings_(settings), sinks_(settings) {}

Sink* RecordWriter::prepare(const LogRecord& record, BuiltLine& line, bool& answer) {
    answer = true;
    // Higher levels are filtered first: with a filter of 4, level 5 stops here and still answers
    // true, since nothing was lost.
    if (record.level > settings_.filter) {
        return nullptr;
    }
    loadTimeZoneBias();
    // Both expansions share this stamp, so a line and its file name agree on the date even across
    // midnight.
    PackedTime stamp(PACKED_TIME_UNSET);
    line.levelIndex = levelIndex(record.level);
    const char16_t* lineTemplate =
        settings_.format ? settings_.format.get() : DEFAULT_LINE_TEMPLATE;
    line.length = static_cast<std::size_t>(lineTemplate_.expandKept(
        lineTemplate, line.text, LINE_CAPACITY, record, line.levelIndex, settings_, stamp));
    const char16_t* expandedName = nullptr;
    if (settings_.file) {
        bool cut = false;
        line.fileNameLength = static_cast<std::size_t>(
            fileTemplate_.expandKept(settings_.file.get(), line.fileName, FILE_NAME_CAPACITY,
                                     record, line.levelIndex, settings_, stamp, &cut));
        if (cut) {
            answer = refuse_cut_file_name(line.fileName);
            return nullptr;
        }
        // Stays null without a file template, which makes choose() pick the event log.
        expandedName = line.fileName;
    }
    Sink& sink = sinks_.choose(expandedName);
    if (!sink.prepare(line)) {
        answer = false;
        return nullptr;
    }
    // Null tells the caller that the line is already written, so it is not written twice.
    if (sink.writesUnderLock()) {
        answer = sink.write(line);
        return nullptr;
    }
    return &sink;
}

bool RecordWriter::emit(const LogRecord& record) {
    BuiltLine line;
    bool answer = true;
    Sink* sink = prepare(record, line, answer);
    return sink != nullptr ? sink->write(line) : answer;
}

void RecordWriter::closeSinks() {
    for (Sink* sink : sinks_.all()) {
        sink->close();
    }
    char16_t statistics[STATISTICS_CAPACITY];
    // Starts only after every sink has closed, since emit may write through any of them.
    for (Sink* sink : sinks_.all()) {
        if (sink->takeStatistics(statistics, STATISTICS_CAPACITY)) {
            // The null argument list makes a percent sign in the statistics print as written.
            LogRecord line{};
            line.level = STATISTICS_LEVEL;
            line.format = statistics;
            emit(line);
        }
    }
}

void RecordWriter::settingsChanged() {
    lineTemplate_.clear();
    fileTemplate_.clear();
}

void RecordWriter::resetSinks() {
    // Comes first because closeSinks emits records, which must not expand templates compiled from
    // the old settings.
    settingsChanged();
    closeSinks();
    // Resetting earlier would restart the counts before their statistics were taken.
    for (Sink* sink : sinks_.all()) {
        sink->reset();
    }
}

} // namespace vidiv
