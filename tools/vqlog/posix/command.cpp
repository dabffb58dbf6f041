// vqlog -- COMMAND on POSIX: posix_spawnp with the pipes as descriptors 1 and 2 (see
// ../command.h).
#include "command.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command with its standard output and error on two pipes. start_command makes the pipes,
// spawn starts the child on their writing ends, and the caller gets the reading ends and the
// process id in a Command. finish_command comes last, after a successful start and once the output
// has been read, because it closes both reading ends before it waits for the child.
extern char** environ;

namespace vqlog::sys {

namespace {

struct Pipe {
    int ends[2] = {-1, -1};

    // Closes the ends still held, on an early return as after a successful start. vqlog's writing
    // ends must go then: while one stayed open, a reader of the pipe would never see its end.
    ~Pipe() {
        for (const int end : ends) {
            if (end != -1) {
                close(end);
            }
        }
    }

    int takeReadEnd() {
        const int end = ends[0];
        ends[0] = -1;
        return end;
    }
};

// vqlog ignores SIGPIPE; the command gets the default back, as from a shell.
bool spawn(const std::vector<std::string>& words, int output, int errors, pid_t& child,
           int& failure) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The pipe descriptors are close-on-exec but these copies are not, so the command keeps just 1
    // and 2.
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The error number is the return value here, not errno.
    failure = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0;
}

} // namespace

bool start_command(const std::vector<std::string>& words, Command& command, std::string& error) {
    Pipe output;
    Pipe errors;
    if (pipe2(output.ends, O_CLOEXEC) != 0 || pipe2(errors.ends, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    pid_t child = 0;
    int failure = 0;
    if (!spawn(words, output.ends[1], errors.ends[1], child, failure)) {
        error = std::strerror(failure);
        return false;
    }
    command.output = output.takeReadEnd();
    command.errors = errors.takeReadEnd();
    command.process = child;
    return true;
}

int finish_command(Command& command) {
    close(static_cast<int>(command.output));
    close(static_cast<int>(command.errors));
    int status = 0;
    while (waitpid(static_cast<pid_t>(command.process), &status, 0) == -1) {
        if (errno != EINTR) {
            return 127;
        }
    }
    // A command killed by SIGTERM (15) gives 143, as in a shell; exit(3) gives 3.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace vqlog::sys
