// The logger object: construction and teardown (logger.h).
#include "logger/logger.h"

#include "module/object_guard.h"

namespace vidiv {

std::unique_ptr<libvqLog> libvqLog::create() {
    std::unique_ptr<libvqLog> logger(new libvqLog);
    if (logger != nullptr && !logger->lockReady()) {
        return nullptr;
    }
    return logger;
}

// Closing the sinks may write the statistics line, which needs the settings: it comes first. An
// object whose lock could not be made never wrote a record.
libvqLog::~libvqLog() {
    if (lockReady()) {
        const ExclusiveGuard guard(*this);
        writer.closeSinks();
    }
}

} // namespace vidiv
