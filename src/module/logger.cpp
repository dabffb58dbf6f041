// Construction and destruction of the logger object. Its other operations are the record
// writer's (src/writer/) and the settings' (src/settings/).
#include "module/logger.h"

#include "base/memory.h"

#include <cstddef>

namespace vidiv {

libvqLog::libvqLog()
    : lineBuffer(static_cast<char16_t*>(
          vq_alloc(static_cast<std::size_t>(lineCapacity) * sizeof(char16_t)))) {
    if (lineBuffer != nullptr) {
        lineBuffer[lineCapacity - 1] = u'\0';
    }
}

libvqLog* libvqLog::create() {
    auto* logger = new libvqLog;
    if (logger != nullptr && (!logger->lockReady() || logger->lineBuffer == nullptr)) {
        delete logger;
        return nullptr;
    }
    return logger;
}

// Closing the sinks writes the wait statistics, so it comes before the texts go; no lock is held
// yet. The frame's teardown follows.
libvqLog::~libvqLog() {
    closeSinks(LockHeld::NO);
    releaseTexts();
}

namespace {

template <typename Unit> void release(Unit*& owned) {
    vq_free(owned);
    owned = nullptr;
}

} // namespace

void libvqLog::releaseTexts() {
    for (char16_t*& name : levels) {
        release(name);
    }
    release(lineBuffer);
    release(ident);
    release(file);
    release(format);
    release(encodedLine);
    release(filePath);
    release(filePathName);
}

} // namespace vidiv
