// A destination of a logger's lines. The record writer builds each line and chooses the sink
// for it (sinks.h); under the logger's lock the sink takes from its state and the settings what
// the write needs, into the line, and writes it after the lock is released (or still under it,
// for a sink that says so). A sink reports its failures itself (report_error): under the logger's
// lock or a file's turn they wait for its release.
#pragma once

#include "base/limits.h"
#include "writer/file_target.h"

#include <cstddef>
#include <cstdint>

namespace vidiv {

// One record's line on its way to its sink, on the stack of the thread that logs it: built and
// prepared under the logger's lock, then written, so that the write reads nothing that a change
// of the settings or another record may alter meanwhile.
struct BuiltLine {
    // The expanded template, terminated, and the units before the terminator.
    char16_t text[LINE_CAPACITY];
    std::size_t length = 0;
    // 0 to 9.
    int levelIndex = 0;
    // The expanded file name: the file sink's file, named in its reports; and its expansion's
    // length.
    char16_t fileName[FILE_NAME_CAPACITY];
    std::size_t fileNameLength = 0;

    // Taken by the chosen sink's prepare. The console's colouring:
    bool coloured = false;
    // The file sink's line as UTF-8 with its line end (made by its write), the limits it is
    // written under and its file, held until the line is written.
    char encoded[LINE_UTF8_BYTES];
    std::size_t encodedLength = 0;
    std::int32_t sizeLimit = 0;
    std::int32_t backupCount = 0;
    FileTargetHold target;
};

class Sink {
public:
    // Under the logger's lock: takes into `line` what write() needs. False when the line is lost;
    // the failure has been reported.
    virtual bool prepare(BuiltLine& /*line*/) { return true; }
    // False when the line is lost; the failure has been reported. The line is the write's own,
    // so what only reads the line is done here, after the lock (the file sink encodes it).
    virtual bool write(BuiltLine& line) = 0;
    // Whether write() still needs the logger's lock (it reads the sink's state).
    virtual bool writesUnderLock() const { return false; }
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
