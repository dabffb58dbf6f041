// Record writing: the sinks of one logger and the choice of one for each record, by the expansion
// of the file-name template: none is the event log, "con" in any case the console, anything else
// the file sink. A new sink is a member here and a case of choose().
#pragma once

#include "settings/logger_settings.h"
#include "writer/console_sink.h"
#include "writer/event_log_sink.h"
#include "writer/file_sink.h"
#include "writer/sink.h"

#include <span>

namespace vidiv {

class LoggerSinks {
public:
    explicit LoggerSinks(const LoggerSettings& settings)
        : eventLog_(settings), console_(settings), file_(settings) {}
    LoggerSinks(const LoggerSinks&) = delete;
    LoggerSinks& operator=(const LoggerSinks&) = delete;

    // Every sink once, in the order they close.
    std::span<Sink* const> all() const { return all_; }
    // The sink of a record whose file name expanded to `fileName`, null when the logger has no
    // file.
    Sink& choose(const char16_t* fileName);

private:
    EventLogSink eventLog_;
    ConsoleSink console_;
    FileSink file_;
    Sink* const all_[3] = {&eventLog_, &console_, &file_};
};

} // namespace vidiv
