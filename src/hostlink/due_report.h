// A failure report made while a lock is held and sent once it is released, so that a host whose
// report handler calls back into the module does not wait for itself. It copies what it names:
// the text it was made from may live in a buffer that the lock guards.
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
        due = true;
    }
    // The report names the file name, cut to FILE_NAME_CAPACITY - 1 units.
    void setNamed(std::int32_t failureCode, const char16_t* fileName);
    // True once set, until it is sent.
    bool due = false;
};

// Sends the report to the host when one is due, and clears it.
void send_due_report(DueReport& report);

} // namespace vidiv
