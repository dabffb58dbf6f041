// The object frame's core of each module object: its signature, its settings path, and what the
// registry keeps of it.
#pragma once

#include "base/owned.h"

#include <cstdint>

namespace vidiv {

inline constexpr std::uint32_t OBJECT_SIGNATURE = 0x766C6F67;

class vqModuleCore {
public:
    // The frame's teardown: the signature cleared, the path released.
    void release();

    // OBJECT_SIGNATURE while the object lives; the teardown clears it. Nothing in the module reads
    // it (a handle reaches an object only through the registry): it is kept because it belongs to
    // the object layout that hosts see.
    std::uint32_t signature = OBJECT_SIGNATURE;
    OwnedText path;
    // The calls that found the object in the registry and have not let go of it, and whether a
    // destroy took it out; both guarded by the registry's lock (object_registry.h).
    std::int32_t callsInFlight = 0;
    bool removed = false;
};

} // namespace vidiv
