// Record writing: the file sink. It keeps between records the target of the last file name (its
// normalised path and turns) and the statistics of its waits; its limits are the logger's
// settings.
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"
#include "writer/file_target.h"
#include "writer/file_turns.h"
#include "writer/file_wait.h"
#include "writer/line_batch.h"
#include "writer/lines_in_flight.h"
#include "writer/sink.h"

#include <cstddef>

namespace vidiv {

// Reports a file name that its expansion had to cut, with the name as far as it goes, as too long
// (ENAMETOOLONG): a cut name would be another file's, so its record is written nowhere. False.
bool refuse_cut_file_name(const char16_t* cutName);

// Appends each line as UTF-8 to the file of its expanded name, held alone from the open to the
// close, after taking its turn among the writers of this process and of all processes, making
// missing directories and waiting a bounded time for a busy file; rotates the file while it is
// still held once it has reached the size limit. Under the logger's lock a line is encoded and
// takes its file and limits; its write, after the release, reads nothing of the sink but its
// statistics and its count of lines in flight. A stream (a FIFO, a pipe, a device) that took a
// line stays open for the next lines until the path changes or the sink closes.
class FileSink final : public Sink {
public:
    explicit FileSink(const LoggerSettings& settings) : settings_(settings) {}
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    ~FileSink();

    // The line's file is the one of its expanded file name.
    bool prepare(BuiltLine& line) override;
    bool write(BuiltLine& line) override;
    // Waits for the lines in flight, so that their waits are counted before the statistics are
    // taken, then closes the stream kept open.
    void close() override;
    void reset() override { waits_.clear(); }
    // The statistics line of the waits since it was last taken, while the logger has a file.
    bool takeStatistics(char16_t* line, int capacity) override;

private:
    FileTarget* targetOf(const char16_t* expandedName, std::size_t nameLength);
    bool writeLine(const BuiltLine& line);
    bool writeHolding(const BuiltLine& line, WaitingLine& own, FileWait& wait);

    const LoggerSettings& settings_;
    // The target of the last file name, held by the sink, and the expanded name it was made from
    // while that name has no environment references (then its normal form cannot change); null
    // otherwise.
    FileTarget* target_ = nullptr;
    OwnedText pathName_;
    std::size_t pathNameLength_ = 0;
    WaitStatistics waits_;
    LinesInFlight inFlight_;
};

} // namespace vidiv
