// Record writing: the count of a sink's lines that are prepared under the logger's lock and not
// yet written, which a close of the sink waits for, so that the statistics it takes hold the
// waits of every line before it. The wait is bounded by the lines' own: each is answered within
// its file's budget. A forked child has none of its parent's writers, so the lines counted before
// a fork are not waited for in the child.
#pragma once

#include <atomic>
#include <cstdint>

namespace vidiv {

class LinesInFlight {
public:
    // Under the logger's lock, as a line is prepared.
    void enter();
    // As the line's write ends.
    void leave();
    // Under the logger's lock, which keeps new lines out: returns once every line counted in this
    // process has left.
    void waitIdle();

private:
    // The fork generation in the high half; in the low half the count, and in its top bit the
    // mark of a close that waits.
    std::atomic<std::uint64_t> state_{0};
};

// In the child of a fork: forgets the lines of every sink.
void lines_in_flight_forget_all();

} // namespace vidiv
