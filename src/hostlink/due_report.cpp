// Reports that are due after a lock (due_report.h).
#include "hostlink/due_report.h"

#include "hostlink/report.h"

namespace vidiv {
namespace {

// Innermost open collection of the thread: the constructor saves the previous one in outer_ and
// send() restores it, so nested collections must close in reverse order.
constinit thread_local DueReports* collecting = nullptr;

} // namespace

DueReports::DueReports() : slot_(&collecting), outer_(*slot_) {
    *slot_ = this;
}

// More reports than one hold can make do not occur; the last slot takes any beyond it.
void DueReports::add(std::int32_t code, const char16_t* text, const ReportValue& value) {
    Due& report = reports_[count_ < CAPACITY ? count_++ : CAPACITY - 1];
    report.code = code;
    report.text = text;
    report.kind = value.kind;
    report.number = value.number;
    report.textValue = value.text != nullptr ? report.copy : nullptr;
    int at = 0;
    for (; value.text != nullptr && at < REPORT_VALUE_CAPACITY - 1 && value.text[at] != u'\0';
         ++at) {
        report.copy[at] = value.text[at];
    }
    report.copy[at] = u'\0';
}

void DueReports::sendCollected() {
    for (int at = 0; at < count_; ++at) {
        const Due& report = reports_[at];
        switch (report.kind) {
        case ReportValue::Kind::NONE:
            report_error(report.code, report.text);
            break;
        case ReportValue::Kind::TEXT:
            report_error(report.code, report.text, report.textValue);
            break;
        case ReportValue::Kind::NUMBER:
            report_error(report.code, report.text, report.number);
            break;
        }
    }
    count_ = 0;
}

DueReports* collecting_reports() {
    return collecting;
}

} // namespace vidiv
