// Reports that are due after a lock (due_report.h).
#include "hostlink/due_report.h"

#include "hostlink/report.h"

namespace vidiv {
namespace {

// Innermost open collection of the thread: the constructor saves the previous one in outer_ and
// send() restores it, so nested collections must close in reverse order.
constinit thread_local DueReports* collecting = nullptr;

void send_one(const DueReport& report) {
    switch (report.value) {
    case DueReport::Value::NONE:
        report_error(report.code, report.text);
        break;
    case DueReport::Value::TEXT:
        report_error(report.code, report.text, report.textValue);
        break;
    case DueReport::Value::NUMBER:
        report_error(report.code, report.text, report.number);
        break;
    }
}

} // namespace

void DueReport::set(std::int32_t failureCode) {
    code = failureCode;
    text = nullptr;
    value = Value::NONE;
    due = true;
}

void DueReport::setNamed(std::int32_t failureCode, const char16_t* fileName) {
    code = failureCode;
    text = u"('%ls')";
    value = Value::TEXT;
    // Points into this same object, so a member-wise copy of the report would still refer to the
    // original's name.
    textValue = name;
    due = true;
    int at = 0;
    for (; at < FILE_NAME_CAPACITY - 1 && fileName[at] != u'\0'; ++at) {
        name[at] = fileName[at];
    }
    name[at] = u'\0';
}

DueReports::DueReports() : outer_(collecting) {
    collecting = this;
}

// More reports than one hold can make do not occur; the last slot takes any beyond it.
DueReport& DueReports::next() {
    // A slot is taken only once due is set: two calls with no set between them return the same
    // slot.
    for (DueReport& report : reports_) {
        if (!report.due) {
            return report;
        }
    }
    return reports_[CAPACITY - 1];
}

void DueReports::send() {
    if (!collecting_) {
        return;
    }
    collecting_ = false;
    // Restored before the loop, or report_error() would add each report to this collection again;
    // with an outer one open, the reports join that instead.
    collecting = outer_;
    for (DueReport& report : reports_) {
        if (report.due) {
            report.due = false;
            send_one(report);
        }
    }
}

DueReports* collecting_reports() {
    return collecting;
}

} // namespace vidiv
