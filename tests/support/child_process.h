// Test support: the current test run once more in a child process of this program, where it
// takes a part that the parent names (its role): another process that holds a file, a program
// whose standard output the parent reads. The test tells the two apart at its start:
//
//     if (child_role() == "hold") {
//         ... the child's part ...
//         return;
//     }
//     ChildProcess child({"hold", dir.path()});
//
// The child's exit code is 0 when its part of the test passed.
#pragma once

#include <cstdint>
#include <string>

namespace vidiv::test {

enum class ChildOutput {
    INHERITED,
    FILE,     // the file `outputFile`, created or emptied
    PIPE,     // read with readOutput()
    TERMINAL, // a pseudo-terminal in raw mode, read with readOutput() (POSIX only)
};

struct ChildSetup {
    std::string role;
    std::u16string argument; // child_argument() in the child
    ChildOutput output = ChildOutput::INHERITED;
    std::u16string outputFile;
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildSetup& setup);
    // Waits for the child.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return started_; }
    // Everything the child writes to a pipe or terminal output, up to its end.
    std::string readOutput();
    // The exit code, once the child has ended; -1 when it did not start.
    int wait();

private:
    bool started_ = false;
    bool waited_ = false;
    int exitCode_ = -1;
    std::intptr_t process_ = -1;      // process id or handle
    std::intptr_t outputReader_ = -1; // pipe or terminal end, or -1
};

// The role this process was started in ("" in a process that is nobody's child).
std::string child_role();
std::u16string child_argument();

} // namespace vidiv::test
