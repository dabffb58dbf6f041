// Record writing: the turns that the writers of one process take at a log file before they ask
// the file system for it. Writers of other processes still meet at the file.
#pragma once

#include <mutex>

namespace vidiv {

// The turn of the file at `path` (normalised); files whose paths share a hash share a turn. The
// same for as long as the path is, so a writer finds it once for each path.
std::mutex& file_turn_of(const char16_t* path);

// Held from before the open to after the close of a file. Unbounded: whoever holds it holds the
// file for one write and at most the wait budget, once for the open and once for a pipe that is
// slow to take the line, and waits for its turn among the other processes' writers for at most
// TURN_WAIT_LIMIT_MICROSECONDS.
class FileTurn {
public:
    explicit FileTurn(std::mutex& turn);
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;
    ~FileTurn();

private:
    std::mutex& turn_;
};

} // namespace vidiv
