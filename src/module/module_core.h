// The object frame's core of each module object: its signature, its settings path, and what the
// registry keeps of it.
#pragma once

#include "base/owned.h"

#include <atomic>
#include <cstdint>

namespace vidiv {

inline constexpr std::uint32_t OBJECT_SIGNATURE = 0x766C6F67;
inline constexpr std::uint32_t OBJECT_REMOVED = std::uint32_t{1} << 31;

class vqModuleCore {
public:
    // The frame's teardown: the signature cleared, the path released.
    void release();

    // OBJECT_SIGNATURE while the object lives; the teardown clears it. Nothing in the module reads
    // it (a handle reaches an object only through the registry): it is kept because it belongs to
    // the object layout that hosts see.
    std::uint32_t signature = OBJECT_SIGNATURE;
    OwnedText path;
    // The calls that found the object in the registry and have not let go of it, and above them
    // OBJECT_REMOVED once a destroy took it out (object_registry.cpp). One word, so that the last
    // to let go, the last call or the destroy, knows itself without the registry's lock.
    std::atomic<std::uint32_t> reach{0};
};

} // namespace vidiv
