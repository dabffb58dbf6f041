// Base layer: the seam table (seams.h) and its interface by name, which only tests use.
#include "base/seams.h"

#include <cstring>
#include <iterator>

namespace vidiv {

// Entries stand in the order of SeamId, because seam_replacement indexes by id while find goes by
// name. Constant initialization makes the table usable by allocations in other files' static
// constructors.
constinit Seam seamTable[static_cast<std::size_t>(SeamId::COUNT)] = {
    {"allocate", nullptr, 0},        {"reallocate", nullptr, 0},
    {"release", nullptr, 0},         {"system_time", nullptr, 0},
    {"time_zone", nullptr, 0},       {"performance_counter", nullptr, 0},
    {"system_log_path", nullptr, 0}, {"look_counter", nullptr, 0},
};

namespace {

Seam* find(const char* name) {
    for (Seam& seam : seamTable) {
        if (name != nullptr && std::strcmp(seam.name, name) == 0) {
            return &seam;
        }
    }
    return nullptr;
}

} // namespace

bool seam_set(const char* name, SeamFunction replacement) {
    Seam* seam = find(name);
    if (seam == nullptr) {
        return false;
    }
    // The replacement is stored before the count rises, so a reader that acquires the new count
    // also sees the new call and cannot cache the old one's answer under it.
    seam->replacement.store(replacement, std::memory_order_release);
    seam->changes.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

SeamFunction seam_get(const char* name) {
    const Seam* seam = find(name);
    return seam != nullptr ? seam->replacement.load(std::memory_order_acquire) : nullptr;
}

const char* seam_next(const char* name) {
    if (name == nullptr) {
        return seamTable[0].name;
    }
    const Seam* seam = find(name);
    // An unknown name ends the walk just as the last entry does, before seam[1] could read past
    // the table.
    if (seam == nullptr || seam + 1 == std::end(seamTable)) {
        return nullptr;
    }
    return seam[1].name;
}

} // namespace vidiv
