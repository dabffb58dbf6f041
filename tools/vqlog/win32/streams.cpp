// vqlog on Windows: the standard streams through ReadFile, WriteFile and, for a console,
// WriteConsoleW (see ../system.h).
#include "system.h"
#include "win32_text.h"

namespace vqlog::sys {

namespace {

bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A console shows wide text in any code page; anything else receives the UTF-8 bytes.
bool write_all(DWORD stream, std::string_view text, std::string& error) {
    HANDLE handle = GetStdHandle(stream);
    if (!usable(handle)) {
        error = "it is closed";
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wideText = wide(std::string(text));
        DWORD written = 0;
        if (!WriteConsoleW(handle, wideText.data(), static_cast<DWORD>(wideText.size()), &written,
                           nullptr)) {
            error = error_text(GetLastError());
            return false;
        }
        return true;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            error = error_text(GetLastError());
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

} // namespace

long read_input(char* buffer, std::size_t size, std::string& error) {
    HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (!usable(handle)) {
        error = "it is closed";
        return -1;
    }
    return read_stream(reinterpret_cast<Stream>(handle), buffer, size, error);
}

// A pipe whose writer has gone reports ERROR_BROKEN_PIPE: that is its end.
long read_stream(Stream stream, char* buffer, std::size_t size, std::string& error) {
    HANDLE handle = reinterpret_cast<HANDLE>(stream);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        const DWORD code = GetLastError();
        if (code == ERROR_BROKEN_PIPE) {
            return 0;
        }
        error = error_text(code);
        return -1;
    }
    return static_cast<long>(got);
}

bool open_file(const std::string& path, Stream& stream, std::string& error) {
    HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = error_text(GetLastError());
        return false;
    }
    stream = reinterpret_cast<Stream>(handle);
    return true;
}

void close_stream(Stream stream) {
    CloseHandle(reinterpret_cast<HANDLE>(stream));
}

bool write_output(std::string_view text, std::string& error) {
    return write_all(STD_OUTPUT_HANDLE, text, error);
}

void write_diagnostic(std::string_view text) {
    std::string ignored;
    write_all(STD_ERROR_HANDLE, text, ignored);
}

} // namespace vqlog::sys
