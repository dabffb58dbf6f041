// Record writing: the failure report of one record, made under the object's lock and sent by
// the record writer once the lock is released (record_writer.cpp), so that a host that logs
// from its report handler does not wait for itself.
#pragma once

#include "base/limits.h"

#include <cstdint>

namespace vidiv {

struct DueReport {
    std::int32_t code = 0;
    // The text behind the prefix, null for none; "%ls" in it takes `name`.
    const char16_t* text = nullptr;
    char16_t name[FILE_NAME_CAPACITY];

    void set(std::int32_t failureCode) {
        code = failureCode;
        text = nullptr;
    }
    // The report names the expanded file name, copied: the buffer it lives in is the writer's.
    void setNamed(std::int32_t failureCode, const char16_t* fileName);
};

// Sends the report to the host.
void send_due_report(const DueReport& due);

} // namespace vidiv
