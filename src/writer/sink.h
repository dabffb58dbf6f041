// A destination of a logger's lines. The record writer builds each line and chooses the sink
// for it (sinks.h); a sink writes what it is given and keeps whatever it holds open between
// records. A sink reports its failures itself (report_error): under the logger's lock they wait
// for its release.
#pragma once

#include <cstddef>

namespace vidiv {

// One built line: the expanded template, terminated, at a level index of 0 to 9.
struct BuiltLine {
    const char16_t* text;
    // The units before the terminator, as the expansion counted them.
    std::size_t length;
    int levelIndex;
};

class Sink {
public:
    // False when the line is lost; the failure has been reported.
    virtual bool write(const BuiltLine& line) = 0;
    // Lets go of what the sink holds open.
    virtual void close() {}
    // After every sink closed for a change of the settings that choose them: opens what the sink
    // holds under the settings as they are now, and starts its counts afresh.
    virtual void reset() {}
    // True with the line of what the sink counted since its counts last started, which then start
    // again; a sink that counts nothing has no line.
    virtual bool takeStatistics(char16_t* /*line*/, int /*capacity*/) { return false; }

protected:
    Sink() = default;
    ~Sink() = default;
    Sink(const Sink&) = default;
    Sink& operator=(const Sink&) = default;
};

} // namespace vidiv
