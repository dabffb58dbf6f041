// Record writing: the file sink. The record writer (record_writer.cpp) hands it the logger's
// line and the record's expanded file name while it holds the logger's exclusive lock.
#pragma once

namespace vidiv {

class libvqLog;
struct DueReport;

// Appends the line as UTF-8 to the named file, which is held alone from the open to the close,
// making missing directories and waiting a bounded time for a busy file; rotates the file while
// it is still held once it has reached the size limit. False with the report that is due.
bool write_to_file(libvqLog& logger, const char16_t* expandedName, DueReport& due);

} // namespace vidiv
