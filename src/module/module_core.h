// The signature and settings path of each module object; the call entry's object test reads the
// signature.
#pragma once

#include <cstdint>

namespace vidiv {

inline constexpr std::uint32_t OBJECT_SIGNATURE = 0x766C6F67;

class vqModuleCore {
public:
    std::uint32_t signature = OBJECT_SIGNATURE;
    char16_t* path = nullptr;
};

} // namespace vidiv
