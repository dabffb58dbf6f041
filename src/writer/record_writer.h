// Record writing: the record writer of a logger. It builds each record's line from the logger's
// settings into its own buffer and hands it to the sink that the logger's sinks choose for it.
// Its caller holds the logger's lock exclusively, so the sinks' reports wait for the release.
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/compiled_template.h"
#include "writer/sinks.h"

namespace vidiv {

class RecordWriter {
public:
    explicit RecordWriter(const LoggerSettings& settings);

    // False when the line buffer could not be had.
    bool ready() const { return static_cast<bool>(line_); }

    // Filters, builds and writes one record. False when it is lost, which has been reported.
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
    OwnedText line_;
    // The line and file-name templates as compiled at their first record since the settings
    // changed.
    CompiledTemplate lineTemplate_;
    CompiledTemplate fileTemplate_;
    LoggerSinks sinks_;
};

} // namespace vidiv
