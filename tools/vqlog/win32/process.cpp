// vqlog on Windows: its process, arguments, own directory, files and narrow texts (see
// ../system.h).
#include "system.h"
#include "win32_text.h"

#include <shellapi.h>

#include <climits>
#include <clocale>
#include <cwchar>

namespace vqlog::sys {

// No dialog box when a library or a file cannot be opened: this is a console program.
void prepare_process() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::setlocale(LC_ALL, "");
}

// The wide command line, as the system gives it: main's narrow argv is in the code page and
// loses what it cannot show.
std::vector<std::string> arguments(int, char**) {
    int count = 0;
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int at = 1; wideArguments != nullptr && at < count; ++at) {
        result.push_back(utf8(wideArguments[at], std::wcslen(wideArguments[at])));
    }
    LocalFree(wideArguments);
    return result;
}

std::string program_directory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : utf8(path.substr(0, separator));
}

bool file_exists(const std::string& path) {
    if (GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// The runtime's code page, with "?" for what it cannot show.
std::string locale_text(const std::string& utf8Text) {
    std::string out;
    for (wchar_t unit : wide(utf8Text)) {
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t made = std::wcrtomb(bytes, unit, &state);
        if (made == static_cast<std::size_t>(-1)) {
            out += '?';
        } else {
            out.append(bytes, made);
        }
    }
    return out;
}

} // namespace vqlog::sys
