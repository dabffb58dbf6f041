// Platform layer, POSIX: keeping SIGPIPE from the host during one write. A write to a pipe or
// socket without a reader raises SIGPIPE on the writing thread, whose default action ends the
// process; the host's mask and handlers are its own and change only for the write.
#pragma once

#include <cerrno>
#include <csignal>
#include <pthread.h>

namespace vidiv::platform {

// SIGPIPE is blocked on this thread while the owner lives, and one that came meanwhile is taken
// back before the thread's mask is restored, unless the host had one pending already: that one
// stays the host's.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        pendingBefore_ = pending();
    }
    ~PipeSignalBlocked() {
        const int error = errno;
        if (!pendingBefore_ && pending()) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = error;
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

private:
    static bool pending() {
        sigset_t set;
        return sigpending(&set) == 0 && sigismember(&set, SIGPIPE) == 1;
    }

    sigset_t pipe_;
    sigset_t previous_;
    bool pendingBefore_;
};

} // namespace vidiv::platform
