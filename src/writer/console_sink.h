// Record writing: the console sink, and the process-wide semaphore that keeps each coloured line
// together with its colour changes, made at the module's load and closed at its unload.
#pragma once

#include "settings/logger_settings.h"
#include "writer/sink.h"

namespace vidiv {

void console_semaphore_create();
void console_semaphore_close();
// In the child of a fork: free again, whichever thread of the parent held it (one blocked in a
// write to a standard output that does not drain, say).
void console_semaphore_renew();

// Lines to standard output, in the colour of their level when the logger colours. Holds nothing
// open and writes outside the logger's lock, so a standard output that does not drain holds up
// only the calls that write to it; always succeeds.
class ConsoleSink final : public Sink {
public:
    explicit ConsoleSink(const LoggerSettings& settings) : settings_(settings) {}

    bool prepare(BuiltLine& line) override;
    bool write(BuiltLine& line) override;

private:
    const LoggerSettings& settings_;
};

} // namespace vidiv
