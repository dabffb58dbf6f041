// The platform layer: the process's console and standard output (<os>/console.cpp).
#pragma once

#include <cstddef>

namespace vidiv::platform {

// NONE leaves the console's colour as it is; GREY is its usual colour (on a terminal, the reset).
enum class ConsoleColour { NONE, RED, YELLOW, GREY, CYAN };

// Gives the process a console when it has none (Windows AllocConsole; nothing on POSIX).
void console_attach();
// Writes `length` units of `line` to standard output; no output handle writes nothing, and a
// pipe whose reader has gone takes nothing without a signal to the process (SIGPIPE). With a
// `colour` other than NONE the line is shown in that colour and the usual one is set back after it
// (only on a terminal or console; redirected output gets the plain text). A console gets wide
// text; a file or pipe gets the UTF-8 bytes (U+FFFD for unpaired surrogates), one write per line
// (one whose UTF-8 form is longer than LINE_UTF8_BYTES goes out in pieces).
// Allocates nothing.
void console_write(const char16_t* line, std::size_t length, ConsoleColour colour);

} // namespace vidiv::platform
