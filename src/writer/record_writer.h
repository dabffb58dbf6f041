// Record writing: the record writer of a logger. It builds each record's line from the logger's
// settings into its own buffer, chooses the sink by the expansion of the file-name template (none:
// the event log; "con" in any case: the console; otherwise the file sink) and owns the three
// sinks. Its caller holds the logger's lock exclusively and sends the due report after the release.
#pragma once

#include "base/owned.h"
#include "hostlink/due_report.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/console_sink.h"
#include "writer/event_log_sink.h"
#include "writer/file_sink.h"

namespace vidiv {

class RecordWriter {
public:
    explicit RecordWriter(const LoggerSettings& settings);

    // False when the line buffer could not be had.
    bool ready() const { return static_cast<bool>(line_); }

    // Filters, builds and writes one record. False with the report that is due.
    bool emit(const LogRecord& record, DueReport& due);
    // Closes every sink; a statistics line goes, as a record of level 6, into the sink whose
    // waits it counts, once.
    void closeSinks(DueReport& due);
    // Closes the sinks, then opens the event source when the logger has no file.
    void resetSinks(DueReport& due);

    const char16_t* line() const { return line_.get(); }
    FileSink& fileSink() { return file_; }
    const EventLogSink& eventLogSink() const { return eventLog_; }

private:
    const LoggerSettings& settings_;
    OwnedText line_;
    FileSink file_;
    ConsoleSink console_;
    EventLogSink eventLog_;
};

} // namespace vidiv
