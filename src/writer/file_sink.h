// Record writing: the file sink. It owns what it keeps between records: the normalised path of
// the last file name and that file's turn across processes, the buffer of the encoded line and
// the statistics of its waits; its limits are the logger's settings.
#pragma once

#include "base/owned.h"
#include "platform/platform.h"
#include "settings/logger_settings.h"
#include "writer/file_turns.h"
#include "writer/file_wait.h"
#include "writer/kept_stream.h"
#include "writer/line_batch.h"
#include "writer/sink.h"

#include <cstddef>

namespace vidiv {

// Reports a file name that its expansion had to cut, with the name as far as it goes, as too long
// (ENAMETOOLONG): a cut name would be another file's, so its record is written nowhere. False.
bool refuse_cut_file_name(const char16_t* cutName);

// Appends each line as UTF-8 to the file of its expanded name, held alone from the open to the
// close, after taking its turn among the writers of this process and of all processes, making
// missing directories and waiting a bounded time for a busy file; rotates the file while it is
// still held once it has reached the size limit. A stream (a FIFO, a pipe, a device) that took a
// line stays open for the next lines until the path changes or the sink closes.
class FileSink final : public Sink {
public:
    explicit FileSink(const LoggerSettings& settings) : settings_(settings) {}

    // The expanded file name of the next line, which must live until that line is written.
    void setFileName(const char16_t* expandedName) { fileName_ = expandedName; }
    // The line goes to the file of the name set last.
    bool write(const BuiltLine& line) override;
    void close() override { kept_.close(); }
    void reset() override { waits_.clear(); }
    // The statistics line of the waits since it was last taken, while the logger has a file.
    bool takeStatistics(char16_t* line, int capacity) override;

private:
    const char16_t* normalisedPath(const char16_t* expandedName);
    std::size_t encode(const char16_t* line, std::size_t length);
    bool open(const char16_t* path, platform::HeldLogFile& file, OpenedFile& opened,
              FileWait& wait);
    bool writeHolding(const char16_t* path, WaitingLine& own, FileWait& wait);

    const LoggerSettings& settings_;
    const char16_t* fileName_ = nullptr;
    // 4 bytes for each unit of the longest line; taken at the first line and kept.
    Owned<char> encoded_;
    // The normalised path, and the expanded name it was made from while that name has no
    // environment references (then its normal form cannot change); null otherwise.
    OwnedText path_;
    OwnedText pathName_;
    std::size_t pathNameLength_ = 0;
    // Of `path_`: the turn in this process, and the turn across processes, closed when the path
    // changes.
    KeptFileTurn turn_;
    platform::FileTurnAcross turnAcross_;
    // Of `path_`, when it is a stream: closed when the path changes.
    KeptStream kept_;
    WaitStatistics waits_;
};

} // namespace vidiv
