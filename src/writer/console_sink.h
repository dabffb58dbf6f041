// Record writing: the console sink, and the process-wide semaphore that keeps each coloured line
// together with its colour changes. The record writer (record_writer.cpp) writes to it; the
// module's life cycle (src/lifetime/) creates the semaphore at load and closes it at unload.
#pragma once

namespace vidiv {

class libvqLog;

void console_semaphore_create();
void console_semaphore_close();

// The logger's line in the colour of its level when the logger colours; always succeeds.
void write_to_console(const libvqLog& logger, int levelIndex);

} // namespace vidiv
