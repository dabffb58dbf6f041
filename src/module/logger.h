// The logger object: the one kind of object the module hands to the host. Created and deleted
// by the call entry only (entry.cpp). The class is declared here; its operations are defined
// where their concern lives: construction and teardown in logger.cpp, the log calls, the record
// writer and its sinks in src/writer/, the properties and the settings in src/settings/.
#pragma once

#include "base/limits.h"
#include "module/level_count.h"
#include "module/module_handle.h"
#include "platform/platform.h"
#include "vqlog/vqlog.h"

#include <cstdint>

namespace vidiv {

// A failure report that the record writer sends once the object's lock is released
// (src/writer/due_report.h).
struct DueReport;

// Who holds the object's lock when the sinks are closed or reset: the property setter holds it
// exclusively; the settings load at creation and the destructor hold none.
enum class LockHeld : bool { NO = false, YES = true };

class libvqLog : public vqModuleHandle {
public:
    // Null when the object, its lock or its buffers cannot be had.
    static libvqLog* create();
    // Closes the sinks (src/writer/), then frees the texts; the frame's teardown follows.
    ~libvqLog() override;

    // Settings (src/settings/).
    bool loadSettings() override;
    bool getProperty(ValueQuery* query) override;
    bool setProperty(ValueAssign* assignment) override;
    bool saveSettings(SaveArgs* save) override;

    // Log calls and the record writer (src/writer/).
    bool customCall(std::uint32_t code, void* args, std::uintptr_t extra) override;
    bool writeRecord(const LogRecord* record);
    bool writeRecordA(const LogRecord* record);
    // The caller holds the exclusive lock. False with the report that is due in `due`.
    bool emitRecord(const LogRecord& record, DueReport& due);
    void closeSinks(LockHeld lock);
    void resetSinks(LockHeld lock);

    bool eventSourceOpen = false;
    std::int32_t lineCapacity = LINE_CAPACITY;
    char16_t* lineBuffer = nullptr;
    platform::EventSource eventSource = platform::NO_EVENT_SOURCE;
    char16_t* ident = nullptr;
    char16_t* file = nullptr;
    char16_t* format = nullptr;
    std::int32_t filter = 5;
    char16_t* levels[LEVEL_COUNT] = {};
    std::int32_t maxfilesize = -1;
    std::int32_t maxfilenum = -1;
    bool coloring = false;
    std::int32_t waitCount = 0;
    std::int32_t waitMax = 0;
    std::int64_t waitTotal = 0;
    // The UTF-8 form of the line for the file sink: 4 bytes per character of the line.
    char* encodedLine = nullptr;
    // The file sink's normalised path, and the expanded file name it was made from while that
    // name has no environment references (then its normal form cannot change); null otherwise.
    char16_t* filePath = nullptr;
    char16_t* filePathName = nullptr;

private:
    libvqLog();
    void releaseTexts();
};

} // namespace vidiv
