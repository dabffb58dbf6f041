// Record writing: copying a report's file name and sending the report (due_report.h).
#include "writer/due_report.h"

#include "hostlink/report.h"

namespace vidiv {

void DueReport::setNamed(std::int32_t failureCode, const char16_t* fileName) {
    code = failureCode;
    text = u"('%ls')";
    int at = 0;
    for (; at < FILE_NAME_CAPACITY - 1 && fileName[at] != u'\0'; ++at) {
        name[at] = fileName[at];
    }
    name[at] = u'\0';
}

void send_due_report(const DueReport& due) {
    report_error(due.code, due.text, due.name);
}

} // namespace vidiv
