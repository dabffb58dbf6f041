// Test support: a forked child's end (forked_child.h).
#include "support/forked_child.h"

#if !defined(_WIN32)

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace vidiv::test {

int bounded_exit_status(long child) {
    using namespace std::chrono_literals;
    const auto process = static_cast<pid_t>(child);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop can check the
    // deadline between polls.
    while (waitpid(process, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(process, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie; SIGKILL cannot be
            // caught, so this wait needs no bound.
            waitpid(process, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    // WEXITSTATUS is meaningful only after WIFEXITED: exit(3) gives 3, an abort gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vidiv::test

#endif
