// The exclusive guard's release (object_guard.h): the due report is taken out while the lock is
// still held, since the next holder may make one of its own.
#include "module/object_guard.h"

namespace vidiv {

ExclusiveGuard::~ExclusiveGuard() {
    if (!object_.dueReport.due) {
        object_.unlock();
        return;
    }
    DueReport due = object_.dueReport;
    object_.dueReport.due = false;
    object_.unlock();
    send_due_report(due);
}

} // namespace vidiv
