// Construction and destruction of the logger object. Its slots are the frame's defaults until
// the settings and the record writer provide their own.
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

// Closing the sinks comes before the texts go; while the module has no record writer, no sink
// can be open and no wait can have been counted. The frame's teardown follows.
libvqLog::~libvqLog() {
    releaseTexts();
}

void libvqLog::releaseTexts() {
    for (char16_t*& name : levels) {
        vq_free(name);
        name = nullptr;
    }
    vq_free(lineBuffer);
    lineBuffer = nullptr;
    vq_free(ident);
    ident = nullptr;
    vq_free(file);
    file = nullptr;
    vq_free(format);
    format = nullptr;
}

} // namespace vidiv
