// The logger object: the one kind of object the module hands to the host. It holds its settings
// and its record writer, which owns the sinks; its slots (the object frame's interface) are
// defined beside their concern: construction and teardown in logger.cpp, the log calls in
// log_calls.cpp, properties and settings in property_slots.cpp.
#pragma once

#include "module/module_handle.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/record_writer.h"

#include <cstdint>
#include <memory>

namespace vidiv {

class libvqLog : public vqModuleHandle {
public:
    // Empty when the object or its lock cannot be had. The object's memory comes
    // from the allocation hook and goes back there when it is deleted (module_handle.h).
    static std::unique_ptr<libvqLog> create();
    // Closes the sinks, writing the statistics line of their waits; the frame's teardown follows.
    ~libvqLog() override;

    bool loadSettings() override;
    bool getProperty(ValueQuery* query) override;
    bool setProperty(ValueAssign* assignment) override;
    bool saveSettings(SaveArgs* save) override;
    bool customCall(std::uint32_t code, void* args, std::uintptr_t extra) override;

    // Takes the lock exclusively to build the record, and writes it after the release; the
    // reports go out after the release and after the write.
    bool writeRecord(const LogRecord* record);
    bool writeRecordA(const LogRecord* record);

private:
    libvqLog() = default;

    LoggerSettings settings;
    RecordWriter writer{settings};
};

} // namespace vidiv
