// vqlog -- COMMAND: the command started with its standard output and error on pipes that vqlog
// reads, and its end awaited. One implementation per system (posix/, win32/); caller: main.cpp.
#pragma once

#include "system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vqlog::sys {

struct Command {
    Stream output = 0; // the reading ends
    Stream errors = 0;
    std::intptr_t process = 0;
};

// Starts words[0] (looked for as the system's shell would) with the arguments after it and
// vqlog's standard input; false with a reason in error when it cannot be started.
bool start_command(const std::vector<std::string>& words, Command& command, std::string& error);
// Closes the reading ends and waits for the command to end: its exit status (on POSIX, 128 and
// the signal's number when a signal ended it).
int finish_command(Command& command);

} // namespace vqlog::sys
