// vqlog -- COMMAND on Windows: CreateProcessW with the pipes' writing ends as its standard output
// and error (see ../command.h).
#include "command.h"
#include "win32_text.h"

namespace vqlog::sys {

namespace {

// A word as CommandLineToArgvW and the C runtime read it back: in quotes when it holds a blank
// or a quote or is empty, backslashes doubled before a quote.
void append_quoted(std::wstring& line, const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;

    ~Pipe() {
        for (HANDLE end : {read, write}) {
            if (end != nullptr) {
                CloseHandle(end);
            }
        }
    }

    // The writing end is inherited by the command, the reading end stays vqlog's.
    bool open() {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        return CreatePipe(&read, &write, &inherited, 0) &&
               SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }

    Stream takeRead() {
        HANDLE end = read;
        read = nullptr;
        return reinterpret_cast<Stream>(end);
    }
};

} // namespace

bool start_command(const std::vector<std::string>& words, Command& command, std::string& error) {
    Pipe output;
    Pipe errors;
    if (!output.open() || !errors.open()) {
        error = error_text(GetLastError());
        return false;
    }
    std::wstring line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line += L' ';
        }
        append_quoted(line, wide(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output.write;
    startup.hStdError = errors.write;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        error = error_text(GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    command.output = output.takeRead();
    command.errors = errors.takeRead();
    command.process = reinterpret_cast<std::intptr_t>(process.hProcess);
    return true;
}

int finish_command(Command& command) {
    CloseHandle(reinterpret_cast<HANDLE>(command.output));
    CloseHandle(reinterpret_cast<HANDLE>(command.errors));
    HANDLE process = reinterpret_cast<HANDLE>(command.process);
    DWORD status = 127;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process, &status)) {
        status = 127;
    }
    CloseHandle(process);
    return static_cast<int>(status);
}

} // namespace vqlog::sys
