// The console on Windows: wide text and text attributes through
// the console's own calls; standard output redirected to a file or a pipe, where those calls
// fail, gets the line as UTF-8 bytes without colours, so that it is not lost.
#include "platform/console.h"

#include "base/limits.h"
#include "base/utf8.h"
#include "platform/win32/win32_support.h"

#include <limits>

namespace vidiv::platform {
namespace {

// A line of LINE_CAPACITY units as UTF-8; a longer one goes out in pieces.
constexpr std::size_t TEXT_BYTES = LINE_UTF8_BYTES;
constexpr WORD GREY = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

WORD attribute_of(ConsoleColour colour) {
    switch (colour) {
    case ConsoleColour::RED:
        return FOREGROUND_RED | FOREGROUND_INTENSITY;
    case ConsoleColour::YELLOW:
        return FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY;
    case ConsoleColour::CYAN:
        return FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;
    case ConsoleColour::GREY:
    case ConsoleColour::NONE:
        break;
    }
    return GREY;
}

void write_all(HANDLE output, const char* bytes, std::size_t length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(output, bytes, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes += written;
        length -= written;
    }
}

void write_bytes(HANDLE output, const char16_t* line, std::size_t length) {
    char buffer[TEXT_BYTES];
    const char16_t* at = line;
    const char16_t* const end = line + length;
    do {
        char* out = buffer;
        convert_utf16_to_utf8_replacing(at, end, out, buffer + TEXT_BYTES);
        write_all(output, buffer, static_cast<std::size_t>(out - buffer));
    } while (at != end);
}

} // namespace

// A process that has a console keeps it; the call then fails, which is fine.
void console_attach() {
    AllocConsole();
}

void console_write(const char16_t* line, std::size_t length, ConsoleColour colour) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) {
        return;
    }
    DWORD mode = 0;
    if (!GetConsoleMode(output, &mode)) {
        write_bytes(output, line, length);
        return;
    }
    if (colour != ConsoleColour::NONE) {
        SetConsoleTextAttribute(output, attribute_of(colour));
    }
    const DWORD units = static_cast<DWORD>(
        length < std::numeric_limits<DWORD>::max() ? length : std::numeric_limits<DWORD>::max());
    DWORD written = 0;
    WriteConsoleW(output, line, units, &written, nullptr);
    if (colour != ConsoleColour::NONE) {
        SetConsoleTextAttribute(output, GREY);
    }
}

} // namespace vidiv::platform
