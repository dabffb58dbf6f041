// Record writing: the turns that the writers of one process take at a log file before they ask
// the file system for it. Writers of other processes still meet at the file.
#pragma once

#include <mutex>

namespace vidiv {

// Held from before the open to after the close of the file at `path` (normalised). Unbounded:
// whoever holds it holds the file for one write and at most the wait budget, once for the open
// and once for a pipe that is slow to take the line.
class FileTurn {
public:
    explicit FileTurn(const char16_t* path);
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;
    ~FileTurn();

private:
    std::mutex& turn_;
};

} // namespace vidiv
