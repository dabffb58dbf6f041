// Failure reports made while a lock is held, sent once it is released, so that a host whose report
// handler calls back into the module does not wait for itself. While a collection is open on a
// thread, report_error() of that thread adds to it instead of calling the host. A report's text
// must outlive the collection (the module's texts are literals); its text value is copied, so the
// buffer it came from may go with the lock.
#pragma once

#include <cstdint>

namespace vidiv {

// The room for a collected report's text value, terminator included; a longer one is cut.
inline constexpr int REPORT_VALUE_CAPACITY = 260;

// The one value of a report's text, of the kind that its one conversion takes.
struct ReportValue {
    enum class Kind { NONE, TEXT, NUMBER };

    Kind kind = Kind::NONE;
    const char16_t* text = nullptr;
    std::int32_t number = 0;
};

// The reports of one hold of a lock, or of a record's hold and its write after it, in the order
// they were made. Collects the reports of its thread from its construction until send();
// sendDue() sends those made so far and collects on; an outer collection waits meanwhile.
class DueReports {
public:
    DueReports();
    DueReports(const DueReports&) = delete;
    DueReports& operator=(const DueReports&) = delete;
    // Sends what send() has not.
    ~DueReports() { send(); }

    // Keeps a report for send(); `text` is the text behind the prefix, null for none.
    void add(std::int32_t code, const char16_t* text, const ReportValue& value);
    // Stops collecting and sends the reports to the host. Without reports it only closes the
    // collection, inline, as most holds of a lock end.
    void send() {
        if (collecting_) {
            collecting_ = false;
            *slot_ = outer_;
            if (count_ != 0) {
                sendCollected();
            }
        }
    }
    // Sends the reports collected so far and goes on collecting: for one collection over two
    // holds, which sends the reports of the first after its release and before the second.
    void sendDue() {
        if (count_ != 0) {
            *slot_ = outer_;
            sendCollected();
            *slot_ = this;
        }
    }

private:
    // Sends the reports, in order, while the collection is closed: a report that the host makes
    // meanwhile does not join them.
    void sendCollected();

    struct Due {
        std::int32_t code;
        const char16_t* text;
        ReportValue::Kind kind;
        std::int32_t number;
        // The copy of a text value, or null for a null one.
        const char16_t* textValue;
        char16_t copy[REPORT_VALUE_CAPACITY];
    };

    static constexpr int CAPACITY = 4;
    Due reports_[CAPACITY];
    int count_ = 0;
    // The thread's slot of the open collection, found once, and what it held before this one.
    DueReports** slot_;
    DueReports* outer_;
    bool collecting_ = true;
};

// The open collection of this thread, or null.
DueReports* collecting_reports();

} // namespace vidiv
