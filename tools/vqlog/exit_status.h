// vqlog's exit statuses. Callers: main.cpp and, through the manual, whoever scripts vqlog.
#pragma once

namespace vqlog {

enum ExitStatus : int {
    EXIT_OK = 0,
    EXIT_CALL_FAILED = 1, // a call of the module failed; its reports went to standard error
    EXIT_USAGE = 2,
    EXIT_SYSTEM = 3, // the module, a file or a standard stream could not be used
    // -- COMMAND could not be started, as a shell says it; otherwise vqlog ends with its status.
    EXIT_NOT_STARTED = 127,
};

} // namespace vqlog
