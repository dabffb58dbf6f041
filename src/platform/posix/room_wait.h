// Platform layer, POSIX: the bounded wait for room in a descriptor that a write found full (a
// pipe whose reader is slow, a socket whose reader's queue is full), timed by the performance
// counter so that a test's stand-in clock decides when the wait is over.
#pragma once

#include "platform/waiting.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <poll.h>

namespace vidiv::platform {

inline std::int64_t now_microseconds() {
    return performance_counter() / (performance_frequency() / 1000000);
}

// Waits until `descriptor` takes bytes again or the clock reaches `deadline`; false with EAGAIN
// when it did not take any in time. A reader that went away counts as room: the write then tells
// why.
inline bool wait_for_room(int descriptor, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - now_microseconds();
        if (left <= 0) {
            errno = EAGAIN;
            return false;
        }
        pollfd watched{descriptor, POLLOUT, 0};
        const int ready = poll(
            &watched, 1, static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, INT_MAX)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace vidiv::platform
