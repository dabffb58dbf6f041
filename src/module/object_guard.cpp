// The report slot of the current hold (object_guard.h).
#include "module/object_guard.h"

namespace vidiv {

DueReport& held_report() {
    return collecting_reports()->next();
}

} // namespace vidiv
