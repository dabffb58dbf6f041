// Test support: the current test in a child process of this program; see fresh_process.h.
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <vector>
extern char** environ;
#endif

namespace vidiv::test {

namespace {

// Names the test that the child process runs.
constexpr const char* CHILD_VARIABLE = "VIDIV_FRESH_PROCESS_TEST";

std::string current_test_name() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

#if defined(_WIN32)
std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// The child's exit code, or -1 when it could not be started.
int run_child(const std::string& testName) {
    wchar_t program[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) {
        return -1;
    }
    std::wstring commandLine =
        L"\"" + std::wstring(program) + L"\" --gtest_filter=" + widen(testName);
    std::wstring variable = widen(CHILD_VARIABLE);
    SetEnvironmentVariableW(variable.c_str(), widen(testName).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    if (!started) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
#else
int run_child(const std::string& testName) {
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    std::string variable = std::string(CHILD_VARIABLE) + "=" + testName;
    std::vector<char*> arguments{program.data(), filter.data(), nullptr};
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(),
                    environment.data()) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

} // namespace

bool running_in_fresh_process() {
    std::string testName = current_test_name();
    const char* childOf = std::getenv(CHILD_VARIABLE);
    if (childOf != nullptr && testName == childOf) {
        return true;
    }
    // A process that runs this test alone, as ctest runs every test, is fresh already: a child
    // would only double the processes (and, under Wine, the chances of a loader fault at exit).
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        return true;
    }
    int exitCode = run_child(testName);
    EXPECT_EQ(exitCode, 0) << testName << " failed in its own process (exit code " << exitCode
                           << "; -1: it could not be started)";
    return false;
}

} // namespace vidiv::test
