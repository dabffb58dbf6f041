// Base layer: the seam table, one table of the calls that tests may replace. Each entry has a
// name, for the tests, and the replacement in place; the layer that makes a call reads its own
// entry with one load of a pointer and makes its own call while the entry holds none. A test
// replaces a call by name (seam_set), reads what is in place (seam_get) and walks the names
// (seam_next); a null replacement gives the layer's own call back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vidiv {

// A replacement as the table keeps it; each reader casts it back to its entry's own type.
using SeamFunction = void (*)();

// The entries, with the type of each one's replacement.
enum class SeamId : std::size_t {
    ALLOCATE,            // void* (std::size_t bytes): base/memory.h, like malloc
    REALLOCATE,          // void* (void* block, std::size_t bytes): like realloc
    RELEASE,             // void (void* block): like free
    SYSTEM_TIME,         // std::int64_t (): platform::system_time_100ns
    TIME_ZONE,           // bool (platform::TimeZoneReading&): platform::read_time_zone
    PERFORMANCE_COUNTER, // std::int64_t (): platform::performance_counter
    SYSTEM_LOG_PATH,     // const char* (): the system log's socket path (POSIX)
    LOOK_COUNTER,        // std::int64_t (): platform::look_counter
    COUNT
};

struct Seam {
    const char* name;
    std::atomic<SeamFunction> replacement;
    // How many times the entry was set, so that what caches an answer of the call can tell that
    // the call was replaced since.
    std::atomic<std::uint32_t> changes;
};

extern Seam seamTable[static_cast<std::size_t>(SeamId::COUNT)];

// The replacement in place for `id`, as its own type; null while the layer's own call serves.
template <typename Function> Function seam_replacement(SeamId id) {
    return reinterpret_cast<Function>(
        seamTable[static_cast<std::size_t>(id)].replacement.load(std::memory_order_acquire));
}

inline std::uint32_t seam_changes(SeamId id) {
    return seamTable[static_cast<std::size_t>(id)].changes.load(std::memory_order_acquire);
}

// Puts `replacement` in place of the call named `name` for every thread (it must stay callable
// while in place); null gives the layer's own call back. False for a name the table lacks.
[[nodiscard]] bool seam_set(const char* name, SeamFunction replacement);
template <typename Function> [[nodiscard]] bool seam_set(const char* name, Function* replacement) {
    return seam_set(name, reinterpret_cast<SeamFunction>(replacement));
}
// The replacement in place for `name`, or null (also for a name the table lacks).
SeamFunction seam_get(const char* name);
// The name of the entry after the one named `name`; the first for null, null after the last.
const char* seam_next(const char* name);

} // namespace vidiv
