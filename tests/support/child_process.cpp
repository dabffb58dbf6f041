// Test support: the current test in a child process with a role; see child_process.h.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
// Runs the current test again in a copy of this program, passing it a role and an argument through
// two environment variables. The constructor prepares the child's standard output, starts the
// child and then closes the parent's copy of the child's end. readOutput() drains the parent's end
// and wait() collects the exit code. With a pipe or terminal, read before waiting: a child that
// has filled the buffer blocks until somebody reads, so it would never end. The child reads the
// same two variables back through child_role() and child_argument().
extern char** environ;
#endif

namespace vidiv::test {
namespace {

constexpr const char* ROLE_VARIABLE = "VIDIV_CHILD_ROLE";
constexpr const char* ARGUMENT_VARIABLE = "VIDIV_CHILD_ARGUMENT";

// gtest has a current test only while one is running, so a ChildProcess must be created from
// within a test. The result, such as "Suite.Name", is a filter that selects this one test.
std::string current_test_name() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

#if defined(_WIN32)
// Widens each char on its own, which is right for ASCII alone; role, variable names and test name
// go through here.
std::wstring widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// wchar_t is 16 bits wide on Windows, so the UTF-16 units carry over one for one, surrogate pairs
// included.
std::wstring wide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

HANDLE handle_of(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Sets a variable of this process for the time of the child's start, and restores it.
class ScopedVariable {
public:
    // CreateProcessW gets no environment block below, so the child inherits this process's
    // variables; the value must be set here before the start.
    ScopedVariable(const std::wstring& name, const std::wstring& value) : name_(name) {
        wchar_t previous[4096];
        DWORD length = GetEnvironmentVariableW(name.c_str(), previous, 4096);
        // A length of 0 means that there is nothing to keep; 4096 or more is the size needed by a
        // value that did not fit, and the buffer is then not used.
        hadValue_ = length > 0 && length < 4096;
        if (hadValue_) {
            previous_.assign(previous, length);
        }
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
    ~ScopedVariable() {
        // A null value deletes the variable, so one that was absent before is absent again.
        SetEnvironmentVariableW(name_.c_str(), hadValue_ ? previous_.c_str() : nullptr);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::wstring name_;
    std::wstring previous_;
    bool hadValue_;
};

// The handle is inheritable so that it can become the child's standard output, and the share flags
// let the test open or delete the file meanwhile. Failure gives INVALID_HANDLE_VALUE, not null.
HANDLE create_inheritable_file(const std::u16string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#else
std::string utf8(const std::u16string& text) {
    std::u8string bytes = std::filesystem::path(text).u8string();
    return std::string(bytes.begin(), bytes.end());
}

// The parent's environment with the child's own variables in place of any of the same names.
std::vector<std::string>
child_environment(const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const auto& [name, value] : variables) {
            // Comparing the "=" too keeps a longer name with the same beginning from matching: for
            // VIDIV_CHILD_ROLE, 17 characters are compared.
            replaced = replaced || std::strncmp(*entry, (name + "=").c_str(), name.size() + 1) == 0;
        }
        if (!replaced) {
            environment.emplace_back(*entry);
        }
    }
    for (const auto& [name, value] : variables) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

// A pseudo-terminal in raw mode (no line-end translation); the slave end, or -1.
int open_terminal(int& master) {
    // The master is handed back even when a later step fails, so that the caller can store and
    // close it. O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return -1;
    }
    // The slave can be opened only after grantpt and unlockpt have succeeded.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (slave >= 0 && tcgetattr(slave, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(slave, TCSANOW, &mode);
    }
    return slave;
}
#endif

} // namespace

#if defined(_WIN32)
ChildProcess::ChildProcess(const ChildSetup& setup) {
    wchar_t program[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    // A result as large as the buffer means a truncated path; started_ stays false and wait()
    // gives -1.
    if (length == 0 || length >= MAX_PATH * 4) {
        return;
    }
    // The quotes keep a program path with spaces together as one argument.
    std::wstring commandLine = L"\"" + std::wstring(program) +
                               L"\" --gtest_color=no --gtest_filter=" + widen(current_test_name());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag the child takes all three handles from the structure, so input and error must
    // be filled in even when only the output changes.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE childOutput = nullptr;
    if (setup.output == ChildOutput::FILE) {
        childOutput = create_inheritable_file(setup.outputFile);
    } else if (setup.output == ChildOutput::PIPE) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE reader = nullptr;
        if (CreatePipe(&reader, &childOutput, &inherit, 0)) {
            // Both ends were created inheritable; the reader must stay with the parent, or the
            // child would itself hold its pipe's read end open.
            SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
            outputReader_ = reinterpret_cast<std::intptr_t>(reader);
        }
    } else if (setup.output == ChildOutput::TERMINAL) {
        return;
    }
    // A failed CreatePipe leaves null and a failed CreateFileW gives INVALID_HANDLE_VALUE, so both
    // are checked.
    if (childOutput != nullptr && childOutput != INVALID_HANDLE_VALUE) {
        startup.hStdOutput = childOutput;
    }
    {
        ScopedVariable role(widen(ROLE_VARIABLE), widen(setup.role));
        ScopedVariable argument(widen(ARGUMENT_VARIABLE), wide(setup.argument));
        PROCESS_INFORMATION process{};
        // Handle inheritance must be on for the child to receive its output. CreateProcessW may
        // write into the command line, which is why it gets a mutable buffer.
        started_ = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process) != 0;
        if (started_) {
            CloseHandle(process.hThread);
            process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
        }
    }
    if (childOutput != nullptr && childOutput != INVALID_HANDLE_VALUE) {
        // While the parent holds a write end, the pipe never reports its end and readOutput()
        // would wait forever.
        CloseHandle(childOutput);
    }
}

std::string ChildProcess::readOutput() {
    std::string output;
    if (outputReader_ == -1) {
        return output;
    }
    char buffer[4096];
    DWORD got = 0;
    // ReadFile fails once the last write end is closed, which is the normal way out of this loop.
    while (ReadFile(handle_of(outputReader_), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    CloseHandle(handle_of(outputReader_));
    // Marks the reader as closed: a second call returns an empty string and the destructor does
    // not close the handle again.
    outputReader_ = -1;
    return output;
}

int ChildProcess::wait() {
    if (!started_ || waited_) {
        return exitCode_;
    }
    WaitForSingleObject(handle_of(process_), INFINITE);
    // If the exit code cannot be queried, the child counts as failed.
    DWORD exitCode = 1;
    GetExitCodeProcess(handle_of(process_), &exitCode);
    CloseHandle(handle_of(process_));
    exitCode_ = static_cast<int>(exitCode);
    waited_ = true;
    return exitCode_;
}

// The reader is closed before the wait, so a child blocked on a full pipe gets a write error and
// can end.
ChildProcess::~ChildProcess() {
    if (outputReader_ != -1) {
        CloseHandle(handle_of(outputReader_));
    }
    wait();
}

std::string child_role() {
    char value[256];
    DWORD length = GetEnvironmentVariableA(ROLE_VARIABLE, value, sizeof value);
    // An unset variable and a value too long for the buffer both give an empty role.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::u16string child_argument() {
    wchar_t value[4096];
    DWORD length = GetEnvironmentVariableW(widen(ARGUMENT_VARIABLE).c_str(), value, 4096);
    return length > 0 && length < 4096 ? std::u16string(value, value + length) : std::u16string();
}
#else
ChildProcess::ChildProcess(const ChildSetup& setup) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int childOutput = -1;
    if (setup.output == ChildOutput::FILE) {
        // O_CLOEXEC applies to this descriptor only; the copy that dup2 makes as the child's
        // standard output stays open across the exec.
        childOutput =
            open(utf8(setup.outputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else if (setup.output == ChildOutput::PIPE) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            outputReader_ = ends[0];
            childOutput = ends[1];
        }
    } else if (setup.output == ChildOutput::TERMINAL) {
        int master = -1;
        childOutput = open_terminal(master);
        outputReader_ = master;
    }
    if (childOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDOUT_FILENO);
    }
    // No child is started when the requested output could not be opened.
    bool ready = setup.output == ChildOutput::INHERITED || childOutput >= 0;
    std::vector<std::string> environment =
        child_environment({{ROLE_VARIABLE, setup.role}, {ARGUMENT_VARIABLE, utf8(setup.argument)}});
    // These pointers refer to the strings in environment, which must stay unchanged until
    // posix_spawn returns. The null entry marks the end of the list.
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment) {
        environmentPointers.push_back(entry.data());
    }
    environmentPointers.push_back(nullptr);
    // Linux's link to the running executable, so no path has to be found.
    std::string program = "/proc/self/exe";
    std::string color = "--gtest_color=no";
    std::string filter = "--gtest_filter=" + current_test_name();
    std::vector<char*> arguments{program.data(), color.data(), filter.data(), nullptr};
    pid_t child = 0;
    started_ = ready && posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(),
                                    environmentPointers.data()) == 0;
    process_ = child;
    posix_spawn_file_actions_destroy(&actions);
    if (childOutput >= 0) {
        // The parent must give up its copy, or reading would not see the end after the child
        // exits.
        close(childOutput);
    }
}

std::string ChildProcess::readOutput() {
    std::string output;
    if (outputReader_ == -1) {
        return output;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(static_cast<int>(outputReader_), buffer, sizeof buffer);
        // A signal that interrupts the read is no end of output, so the read is repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A terminal's master end reads EIO once the child's end is closed.
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(static_cast<int>(outputReader_));
    outputReader_ = -1;
    return output;
}

int ChildProcess::wait() {
    if (!started_ || waited_) {
        return exitCode_;
    }
    int status = 0;
    while (waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gets 128 plus the signal number, as in a shell: SIGABRT (6) gives
    // 134.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    waited_ = true;
    return exitCode_;
}

// Closing the reader first releases a child that is blocked writing to a full pipe; waiting first
// could hang.
ChildProcess::~ChildProcess() {
    if (outputReader_ != -1) {
        close(static_cast<int>(outputReader_));
    }
    wait();
}

std::string child_role() {
    const char* role = std::getenv(ROLE_VARIABLE);
    return role != nullptr ? role : "";
}

std::u16string child_argument() {
    const char* argument = std::getenv(ARGUMENT_VARIABLE);
    if (argument == nullptr) {
        return {};
    }
    std::string bytes(argument);
    // The argument travels as UTF-8 and is turned back into UTF-16 through a path, the reverse of
    // utf8().
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end())).u16string();
}
#endif

} // namespace vidiv::test
