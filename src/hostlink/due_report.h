// Failure reports made while a lock is held, sent once it is released, so that a host whose report
// handler calls back into the module does not wait for itself. While a collection is open on a
// thread, report_error() of that thread adds to it instead of calling the host. A report keeps
// what its text names: a file name is copied (the buffer it lives in is the lock's); any other
// text value must outlive the collection (the host's own texts of the call do).
#pragma once

#include "base/limits.h"

#include <cstdint>

namespace vidiv {

struct DueReport {
    enum class Value { NONE, TEXT, NUMBER };

    std::int32_t code = 0;
    // The text behind the prefix, null for none; its one conversion takes the value.
    const char16_t* text = nullptr;
    Value value = Value::NONE;
    const char16_t* textValue = nullptr;
    std::int32_t number = 0;
    char16_t name[FILE_NAME_CAPACITY];
    // True once set, until it is sent.
    bool due = false;

    void set(std::int32_t failureCode);
    // The report "('NAME')" with the file name copied, cut to FILE_NAME_CAPACITY - 1 units.
    void setNamed(std::int32_t failureCode, const char16_t* fileName);
};

// The reports of one hold of a lock, in the order they were made. Collects the reports of its
// thread from its construction until send(); an outer collection waits meanwhile.
class DueReports {
public:
    DueReports();
    DueReports(const DueReports&) = delete;
    DueReports& operator=(const DueReports&) = delete;
    // Sends what send() has not.
    ~DueReports() { send(); }

    // A report not yet set, for code that fills it in itself.
    DueReport& next();
    // Stops collecting and sends the reports to the host.
    void send();

private:
    static constexpr int CAPACITY = 4;
    DueReport reports_[CAPACITY];
    DueReports* outer_;
    bool collecting_ = true;
};

// The open collection of this thread, or null.
DueReports* collecting_reports();

} // namespace vidiv
