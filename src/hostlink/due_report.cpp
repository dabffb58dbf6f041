// A report that is due: copying its file name and sending it (due_report.h).
#include "hostlink/due_report.h"

#include "hostlink/report.h"

namespace vidiv {

void DueReport::setNamed(std::int32_t failureCode, const char16_t* fileName) {
    code = failureCode;
    text = u"('%ls')";
    due = true;
    int at = 0;
    for (; at < FILE_NAME_CAPACITY - 1 && fileName[at] != u'\0'; ++at) {
        name[at] = fileName[at];
    }
    name[at] = u'\0';
}

void send_due_report(DueReport& report) {
    if (report.due) {
        report.due = false;
        report_error(report.code, report.text, report.name);
    }
}

} // namespace vidiv
