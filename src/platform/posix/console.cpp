// The console on POSIX for the console sink (src/writer/): UTF-8 on standard output (fd 1), one
// write(2) per line so that lines of several writers do not mix, and the colour of a Windows
// text attribute as an SGR sequence when fd 1 is a terminal.
#include "platform/platform.h"

#include "base/utf8.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vidiv::platform {
namespace {

constexpr char RESET_SEQUENCE[] = "\x1b[0m";
constexpr std::size_t SEQUENCE_ROOM = 8;
// A line of the writer's buffer (1023 units) as UTF-8; a longer one goes out in pieces.
constexpr std::size_t TEXT_BYTES = 4 * 1024;

// The attributes the console sink uses; any other shows no colour.
const char* colour_sequence(int attribute) {
    switch (attribute) {
    case 12: // red and intensity
        return "\x1b[91m";
    case 14: // red, green and intensity
        return "\x1b[93m";
    case CONSOLE_DEFAULT_ATTRIBUTE:
        return RESET_SEQUENCE;
    case 11: // green, blue and intensity
        return "\x1b[96m";
    default:
        return nullptr;
    }
}

char* append(char* out, const char* sequence) {
    const std::size_t length = std::strlen(sequence);
    std::memcpy(out, sequence, length);
    return out + length;
}

void write_all(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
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

void console_write(const char16_t* line, std::size_t length, int attribute) {
    const char* colour =
        attribute >= 0 && isatty(STDOUT_FILENO) ? colour_sequence(attribute) : nullptr;
    char buffer[SEQUENCE_ROOM + TEXT_BYTES + SEQUENCE_ROOM];
    char* const textEnd = buffer + SEQUENCE_ROOM + TEXT_BYTES;
    const char16_t* at = line;
    const char16_t* const end = line + length;
    char* out = colour != nullptr ? append(buffer, colour) : buffer;
    for (;;) {
        convert_utf16_to_utf8_replacing(at, end, out, textEnd);
        const bool last = at == end;
        if (last && colour != nullptr) {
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
