// The signature and settings path of each module object; the call entry's object test reads the
// signature.
#pragma once

#include "base/owned.h"

#include <cstdint>

namespace vidiv {

inline constexpr std::uint32_t OBJECT_SIGNATURE = 0x766C6F67;

class vqModuleCore {
public:
    // For the frame's teardown. Nothing in the program reads the signature of an object whose
    // lifetime is ending, so a plain store could be dropped as dead; a store through a volatile
    // glvalue is an access that the compiler must make, and a handle whose memory has not been
    // used again since is then refused.
    void clearSignature() { *static_cast<volatile std::uint32_t*>(&signature) = 0; }
    // The frame's teardown: the signature cleared, the path released.
    void release();

    std::uint32_t signature = OBJECT_SIGNATURE;
    OwnedText path;
    // The calls that found the object in the registry and have not let go of it, and whether a
    // destroy took it out; both guarded by the registry's lock (object_registry.h).
    std::int32_t callsInFlight = 0;
    bool removed = false;
};

} // namespace vidiv
