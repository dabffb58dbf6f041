// A destination of a logger's lines. The record writer builds each line and chooses the sink
// for it; a sink writes what it is given and keeps whatever it holds open between records.
#pragma once

#include "hostlink/due_report.h"

#include <cstddef>

namespace vidiv {

// One built line: the expanded template, terminated, at a level index of 0 to 9.
struct BuiltLine {
    const char16_t* text;
    // The units before the terminator, as the expansion counted them.
    std::size_t length;
    int levelIndex;
    // The expanded file name, for the file sink; null for the other sinks.
    const char16_t* fileName;
};

// The text of a statistics line that a sink hands back when it closes.
inline constexpr int STATISTICS_CAPACITY = 128;

class Sink {
public:
    // False with the report that is due.
    virtual bool write(const BuiltLine& line, DueReport& due) = 0;
    // Lets go of what the sink holds open. True with a statistics line in `statistics` when the
    // sink kept one since it was last closed; its counters start again.
    virtual bool close(char16_t (&statistics)[STATISTICS_CAPACITY]) = 0;

protected:
    Sink() = default;
    ~Sink() = default;
    Sink(const Sink&) = default;
    Sink& operator=(const Sink&) = default;
};

} // namespace vidiv
