// Record writing: the file sink (file_sink.h). Everything that does not need the file (the path,
// the encoding) is done before the open, so the file is held only for the write and, now and
// then, the rotation. The size that decides a rotation is the held file's own, and the rotation
// happens before the close: two writers of one file can never both rotate one generation, and a
// writer that waited for a file that was rotated away meanwhile sees it and opens the new one.
#include "writer/file_sink.h"

#include "base/limits.h"
#include "base/text.h"
#include "base/utf8.h"
#include "hostlink/report.h"
#include "platform/platform.h"
#include "util/directories.h"
#include "util/path.h"
#include "util/rotation.h"
#include "writer/file_turns.h"
#include "writer/line_batch.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vidiv {
namespace {

bool has_environment_references(const char16_t* name) {
    for (; *name != u'\0'; ++name) {
        if (*name == u'%') {
            return true;
        }
    }
    return false;
}

constexpr char16_t NAMED_REPORT[] = u"('%ls')";

// After a failed first open: a missing directory is made, and the open is tried once more.
// False, reported with the file's `name`, when the directories cannot be made.
bool make_parent_directories(const char16_t* path, const char16_t* name) {
    const OwnedText parent(parent_dir(path));
    if (!parent || (!make_dirs(parent.get()) && errno != EEXIST)) {
        report_error(errno, NAMED_REPORT, name);
        return false;
    }
    return true;
}

// Opens the target's file as the live file, with what the open learned of it in `opened`. With a
// size limit above 0 the held file's size is known (-1 when it cannot be read, or for a pipe or a
// device, which the limit does not apply to). A writer that `waited` may win a file that another
// writer renamed away meanwhile: such a file counts as busy (EBUSY). The first open, without a
// wait, skips that look unless the file is at or above the limit.
bool open_live_file(FileTarget& target, std::int32_t sizeLimit, bool waited,
                    platform::HeldLogFile& file, OpenedFile& opened) {
    const platform::LogFileLook look = target.look().next(sizeLimit);
    if (!file.open(target.logFilePath(), look)) {
        // A busy file's open has looked already.
        if (errno != EBUSY) {
            target.look().lookAgain();
        }
        return false;
    }
    target.look().opened(look, file.file());
    const char16_t* path = target.path();
    const bool regular = file.file().regular;
    opened = OpenedFile{regular ? file.file().size : -1, false, waited};
    if (sizeLimit <= 0 || !regular) {
        return true;
    }
    if (opened.size < 0) {
        opened.size = platform::log_file_size(file.file());
    }
    if (waited || opened.size >= sizeLimit) {
        if (!platform::log_file_is_at(file.file(), path)) {
            file.close();
            errno = EBUSY;
            return false;
        }
        opened.checked = true;
    }
    return true;
}

// The turn across processes for one record: taken before the open, with the record's budget
// when it has to wait, and released after the close (the file's owner is made after it). A turn
// that cannot be had leaves the open to its own retries. The budget is for one writer that keeps
// the turn: it starts again when others took their turns, or one rotated the file, meanwhile, and
// so do the budgets of the writers queued behind this one in `ownTurn`.
class TurnAcrossTaken {
public:
    TurnAcrossTaken(platform::FileTurnAcross& turn, FileTurn& ownTurn, FileWait& wait)
        : turn_(turn) {
        if (!turn.isOpen()) {
            return;
        }
        taken_ = turn.take(0);
        if (!taken_) {
            ownTurn.noteHolderWaits();
            wait.begin();
            std::int64_t turns = turn.turnsTaken();
            taken_ = turn.take(wait.microsecondsLeft());
            while (!taken_) {
                const std::int64_t turnsNow = turn.turnsTaken();
                const bool othersMoved =
                    turnsNow != turns || turn.rotatedSince(wait.budgetStartTicks());
                if (!othersMoved || !wait.startBudgetAgain()) {
                    break;
                }
                ownTurn.noteProgress();
                turns = turnsNow;
                taken_ = turn.take(wait.microsecondsLeft());
            }
        }
    }
    TurnAcrossTaken(const TurnAcrossTaken&) = delete;
    TurnAcrossTaken& operator=(const TurnAcrossTaken&) = delete;
    ~TurnAcrossTaken() {
        if (taken_) {
            turn_.release();
        }
    }

    // Before the rotation of the file that this turn holds.
    void markRotation() {
        if (taken_) {
            turn_.markRotation();
        }
    }

private:
    platform::FileTurnAcross& turn_;
    bool taken_ = false;
};

// A record that waited for its turn opens the file as one that waited. False, reported, when the
// file does not open.
bool open_file(const BuiltLine& line, platform::HeldLogFile& file, OpenedFile& opened,
               FileWait& wait) {
    FileTarget& target = *line.target.get();
    if (open_live_file(target, line.sizeLimit, wait.begun(), file, opened)) {
        return true;
    }
    if (errno != EBUSY) {
        if (!make_parent_directories(target.path(), line.fileName)) {
            return false;
        }
        if (open_live_file(target, line.sizeLimit, wait.begun(), file, opened)) {
            return true;
        }
    }
    // Waiting cannot mend a file that fails for another reason than being held.
    if (errno == EBUSY) {
        target.turn().noteHolderWaits();
        if (wait_for_file(
                wait, [&] { return open_live_file(target, line.sizeLimit, true, file, opened); })) {
            return true;
        }
    }
    report_error(errno == EBUSY ? EACCES : errno, NAMED_REPORT, line.fileName);
    return false;
}

// The line as UTF-8 (U+FFFD for an unpaired surrogate), ending in a line feed. Four bytes for
// each unit always suffice, so the whole line is converted.
void encode(BuiltLine& line) {
    const char16_t* source = line.text;
    char* encoded = line.encoded;
    convert_utf16_to_utf8_replacing(source, line.text + line.length, encoded,
                                    encoded + 4 * line.length);
    if (line.length == 0 || line.text[line.length - 1] != u'\n') {
        *encoded++ = '\n';
    }
    line.encodedLength = static_cast<std::size_t>(encoded - line.encoded);
}

} // namespace

bool refuse_cut_file_name(const char16_t* cutName) {
    report_error(ENAMETOOLONG, NAMED_REPORT, cutName);
    return false;
}

FileSink::~FileSink() {
    if (target_ != nullptr) {
        target_->release();
    }
}

void FileSink::close() {
    inFlight_.waitIdle();
    if (target_ != nullptr) {
        target_->kept().close();
    }
}

// Null with errno when the path cannot be made. Without the copy of the name the path is only
// made again with the next line. Lengths first: then one block comparison tells a name that
// stayed the same. The name's length is its expansion's, which counts every unit written, so the
// copy is of the same units.
FileTarget* FileSink::targetOf(const char16_t* expandedName, std::size_t nameLength) {
    if (pathName_ && nameLength == pathNameLength_ &&
        std::memcmp(pathName_.get(), expandedName, nameLength * sizeof(char16_t)) == 0) {
        return target_;
    }
    OwnedText path(normalised_path_of(expandedName));
    if (!path) {
        return nullptr;
    }
    if (target_ == nullptr || !text_equal(target_->path(), path.get())) {
        FileTarget* made = FileTarget::make(std::move(path));
        if (made == nullptr) {
            return nullptr;
        }
        if (target_ != nullptr) {
            target_->release();
        }
        target_ = made;
    }
    pathName_ = has_environment_references(expandedName) ? OwnedText()
                                                         : owned_prefix(expandedName, nameLength);
    pathNameLength_ = nameLength;
    return target_;
}

bool FileSink::prepare(BuiltLine& line) {
    FileTarget* target = targetOf(line.fileName, line.fileNameLength);
    if (target == nullptr) {
        report_error(errno, NAMED_REPORT, line.fileName);
        return false;
    }
    line.sizeLimit = settings_.maxfilesize;
    line.backupCount = settings_.maxfilenum;
    line.target.take(target);
    inFlight_.enter();
    return true;
}

// The line leaves the count after its wait is counted and before any report goes to the host, whose
// handler may change this logger's settings and so wait for the lines in flight.
bool FileSink::write(BuiltLine& line) {
    encode(line);
    const bool written = writeLine(line);
    inFlight_.leave();
    return written;
}

bool FileSink::writeLine(const BuiltLine& line) {
    int keptError = 0;
    if (line.target.get()->kept().write(line.encoded, line.encodedLength, keptError)) {
        if (keptError != 0) {
            report_error(keptError, NAMED_REPORT, line.fileName);
        }
        return keptError == 0;
    }
    FileWait wait;
    WaitingLine waiting(line.encoded, line.encodedLength, line.sizeLimit, line.backupCount);
    if (!line.target.get()->turn().take(waiting, wait)) {
        wait.countIn(waits_);
        if (!waiting.written) {
            report_error(waiting.error, NAMED_REPORT, line.fileName);
        }
        return waiting.written;
    }
    return writeHolding(line, waiting, wait);
}

// Under this process's turn of the file: the turn across processes and the open, then the lines
// that wait at the turn, this one first. The file closes, unless it is a stream that took the
// line and is kept, and the turn across processes goes before the lines are answered and the
// turn passes on.
bool FileSink::writeHolding(const BuiltLine& line, WaitingLine& own, FileWait& wait) {
    FileTarget& target = *line.target.get();
    const char16_t* path = target.path();
    FileTurn& turn = target.turn();
    if (!target.turnAcross().isOpen()) {
        target.turnAcross().open(path);
    }
    bool hadFile = false;
    BatchEnd end;
    {
        TurnAcrossTaken turnAcross(target.turnAcross(), turn, wait);
        platform::HeldLogFile file;
        OpenedFile opened;
        hadFile = open_file(line, file, opened, wait);
        wait.countIn(waits_);
        if (hadFile) {
            platform::LogFile& held = file.file();
            platform::log_file_lock_range(held);
            end = write_batch(held, path, opened, own, turn.gather(own), turn.batchBuffer());
            if (!own.written || !held.regular) {
                target.look().lookAgain();
            }
            if (end.rotate) {
                turnAcross.markRotation();
                rotate_backups(path, end.backupCount, &held);
            }
            if (held.stream && own.written) {
                target.kept().keep(file.release());
            }
        }
    }
    turn.finish(end.answered, hadFile, wait.begun());
    if (hadFile && !own.written) {
        report_error(own.error, NAMED_REPORT, line.fileName);
    }
    return own.written;
}

// Without a file no waits were counted since the last reset.
bool FileSink::takeStatistics(char16_t* line, int capacity) {
    return settings_.file && waits_.takeLine(line, capacity);
}

} // namespace vidiv
