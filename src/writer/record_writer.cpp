// Record writing: the record writer (record_writer.h).
#include "writer/record_writer.h"

#include "base/limits.h"
#include "writer/time_zone.h"

#include <cstddef>

namespace vidiv {
namespace {

constexpr LogLevel STATISTICS_LEVEL = 6;
constexpr int STATISTICS_CAPACITY = 128;

} // namespace

RecordWriter::RecordWriter(const LoggerSettings& settings)
    : settings_(settings), line_(OwnedText::allocate(LINE_CAPACITY)), sinks_(settings) {
    if (line_) {
        line_[LINE_CAPACITY - 1] = u'\0';
    }
}

bool RecordWriter::emit(const LogRecord& record) {
    if (record.level > settings_.filter) {
        return true;
    }
    loadTimeZoneBias();
    PackedTime stamp(PACKED_TIME_UNSET);
    const int index = levelIndex(record.level);
    const char16_t* lineTemplate =
        settings_.format ? settings_.format.get() : DEFAULT_LINE_TEMPLATE;
    const int length = lineTemplate_.expandKept(lineTemplate, line_.get(), LINE_CAPACITY, record,
                                                index, settings_, stamp);
    char16_t fileName[FILE_NAME_CAPACITY];
    const char16_t* expandedName = nullptr;
    if (settings_.file) {
        bool cut = false;
        fileTemplate_.expandKept(settings_.file.get(), fileName, FILE_NAME_CAPACITY, record, index,
                                 settings_, stamp, &cut);
        if (cut) {
            return refuse_cut_file_name(fileName);
        }
        expandedName = fileName;
    }
    return sinks_.choose(expandedName)
        .write(BuiltLine{line_.get(), static_cast<std::size_t>(length), index});
}

void RecordWriter::closeSinks() {
    for (Sink* sink : sinks_.all()) {
        sink->close();
    }
    char16_t statistics[STATISTICS_CAPACITY];
    for (Sink* sink : sinks_.all()) {
        if (sink->takeStatistics(statistics, STATISTICS_CAPACITY)) {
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
    settingsChanged();
    closeSinks();
    for (Sink* sink : sinks_.all()) {
        sink->reset();
    }
}

} // namespace vidiv
