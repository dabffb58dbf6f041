// The console on POSIX: UTF-8 on standard output (fd 1), one write(2) per line so that lines of
// several threads or processes do not mix, and a colour as an SGR sequence when fd 1 is a
// terminal. A standard output whose reader has gone takes nothing, and its SIGPIPE is kept from
// the host.
#include "platform/console.h"

#include "base/limits.h"
#include "base/utf8.h"
#include "platform/posix/pipe_signal.h"
#include "platform/posix/posix_support.h"

#include <cstring>
#include <unistd.h>

namespace vidiv::platform {
namespace {

constexpr char RESET_SEQUENCE[] = "\x1b[0m";
constexpr std::size_t SEQUENCE_ROOM = 8;
// A line of LINE_CAPACITY units as UTF-8; a longer one goes out in pieces.
constexpr std::size_t TEXT_BYTES = LINE_UTF8_BYTES;

// The bright colours match the Windows console's intensity attributes.
const char* colour_sequence(ConsoleColour colour) {
    switch (colour) {
    case ConsoleColour::RED:
        return "\x1b[91m";
    case ConsoleColour::YELLOW:
        return "\x1b[93m";
    case ConsoleColour::GREY:
        return RESET_SEQUENCE;
    case ConsoleColour::CYAN:
        return "\x1b[96m";
    case ConsoleColour::NONE:
        break;
    }
    return nullptr;
}

char* append(char* out, const char* sequence) {
    const std::size_t length = std::strlen(sequence);
    std::memcpy(out, sequence, length);
    return out + length;
}

void write_all(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written =
            retry_interrupted([&] { return write(STDOUT_FILENO, bytes, length); });
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

} // namespace

// A POSIX process has its standard output or none; there is nothing to attach.
void console_attach() {}

void console_write(const char16_t* line, std::size_t length, ConsoleColour colour) {
    const char* sequence =
        colour != ConsoleColour::NONE && isatty(STDOUT_FILENO) ? colour_sequence(colour) : nullptr;
    char buffer[SEQUENCE_ROOM + TEXT_BYTES + SEQUENCE_ROOM];
    char* const textEnd = buffer + SEQUENCE_ROOM + TEXT_BYTES;
    const char16_t* at = line;
    const char16_t* const end = line + length;
    char* out = sequence != nullptr ? append(buffer, sequence) : buffer;
    const PipeSignalBlocked quiet;
    for (;;) {
        convert_utf16_to_utf8_replacing(at, end, out, textEnd);
        const bool last = at == end;
        if (last && sequence != nullptr) {
            out = append(out, RESET_SEQUENCE);
        }
        write_all(buffer, static_cast<std::size_t>(out - buffer));
        if (last) {
            return;
        }
        out = buffer;
    }
}

} // namespace vidiv::platform
