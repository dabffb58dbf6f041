// The logger object: the one kind of object the module hands to the host. Created and deleted
// by the call entry only (entry.cpp); its settings, record writer and sinks read its fields.
#pragma once

#include "module/level_count.h"
#include "module/module_handle.h"
#include "platform/platform.h"

#include <cstdint>

namespace vidiv {

inline constexpr std::int32_t LINE_CAPACITY = 1024;

class libvqLog : public vqModuleHandle {
public:
    // Null when the object, its lock or its line buffer cannot be had.
    static libvqLog* create();
    ~libvqLog() override;

    bool eventSourceOpen = false;
    std::int32_t lineCapacity = LINE_CAPACITY;
    char16_t* lineBuffer = nullptr;
    platform::EventSource eventSource = platform::NO_EVENT_SOURCE;
    char16_t* ident = nullptr;
    char16_t* file = nullptr;
    char16_t* format = nullptr;
    std::int32_t filter = 5;
    char16_t* levels[LEVEL_COUNT] = {};
    std::int32_t maxfilesize = -1;
    std::int32_t maxfilenum = -1;
    bool coloring = false;
    std::int32_t waitCount = 0;
    std::int32_t waitMax = 0;
    std::int64_t waitTotal = 0;

private:
    libvqLog();
    void releaseTexts();
};

} // namespace vidiv
