// The logger object: its log calls, which reach it through its customCall slot without the entry
// taking the lock (the record takes it): CALL_LOG with a wide format and CALL_LOG_A with a narrow
// one, widened here. The lock is held while the line is built and prepared, and released for its
// write, so that the threads of one logger meet only at their file (where its holder writes the
// lines that wait) and a sink that does not drain holds up only its own writers.
#include "base/owned.h"
#include "format/widened_text.h"
#include "hostlink/due_report.h"
#include "hostlink/report.h"
#include "logger/logger.h"
#include "module/object_guard.h"

#include <cerrno>

namespace vidiv {

bool libvqLog::customCall(std::uint32_t code, void* args, std::uintptr_t) {
    switch (code) {
    case CALL_LOG:
        return writeRecord(static_cast<const LogRecord*>(args));
    case CALL_LOG_A:
        return writeRecordA(static_cast<const LogRecord*>(args));
    default:
        report_error(VQ_ERROR_UNKNOWN_CALL, u"(function=%08x?)", code);
        return false;
    }
}

bool libvqLog::writeRecord(const LogRecord* record) {
    if (record == nullptr) {
        report_error(EINVAL, u"(!ptr)");
        return false;
    }
    BuiltLine line;
    bool answer = true;
    Sink* sink = nullptr;
    // One collection for the record's two holds: what is reported under the logger's lock goes to
    // the host after its release, and, since the file's turn is a lock too, what the write
    // reports goes after the write.
    DueReports reports;
    {
        const ExclusiveHold hold(*this);
        sink = writer.prepare(*record, line, answer);
    }
    reports.sendDue();
    if (sink == nullptr) {
        return answer;
    }
    return sink->write(line);
}

// Only the format is widened: the values are read with the types its conversions name. Without
// memory for the wide format the record is written with none, so its message shows "<empty>".
bool libvqLog::writeRecordA(const LogRecord* record) {
    if (record == nullptr) {
        report_error(EINVAL, u"(!ptr)");
        return false;
    }
    LogRecord wide = *record;
    const OwnedText wideFormat =
        record->formatA != nullptr ? widened_copy(record->formatA) : OwnedText();
    wide.format = wideFormat.get();
    return writeRecord(&wide);
}

} // namespace vidiv
