// Record writing: the record writer of a logger. It builds each record's line from the logger's
// settings into the line's own buffer, chooses the sink for it and has the sink take what its
// write needs, all under the logger's lock; the write itself follows the lock's release, so the
// threads of one logger meet only at their file. The sinks' reports under the lock wait for its
// release.
#pragma once

#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/compiled_template.h"
#include "writer/sink.h"
#include "writer/sinks.h"

namespace vidiv {

class RecordWriter {
public:
    explicit RecordWriter(const LoggerSettings& settings);

    // Under the logger's lock: filters and builds the record into `line` and has its sink prepare
    // it. The sink that writes the line after the release; null when nothing is left to write,
    // with the record's answer in `answer` (filtered out, lost and reported, or written under the
    // lock).
    Sink* prepare(const LogRecord& record, BuiltLine& line, bool& answer);
    // Filters, builds and writes one record under the logger's lock. False when it is lost, which
    // has been reported.
    bool emit(const LogRecord& record);
    // Closes every sink; the statistics line of a sink that counts goes out as a record of level
    // 6, once.
    void closeSinks();
    // Closes the sinks, then resets each for the settings as they are now.
    void resetSinks();
    // After any change of the settings, before the next record: the templates are compiled again.
    void settingsChanged();

private:
    const LoggerSettings& settings_;
    // The line and file-name templates as compiled at their first record since the settings
    // changed.
    CompiledTemplate lineTemplate_;
    CompiledTemplate fileTemplate_;
    LoggerSinks sinks_;
};

} // namespace vidiv
