// Environment expansion on Windows: the system's own %NAME% expansion. Used by normalise_path
// (src/util/path.cpp).
#include "platform/platform.h"

#include <windows.h>

#include <limits>

namespace vidiv::platform {

std::size_t expand_environment(const char16_t* text, char16_t* out, std::size_t capacity) {
    auto units = static_cast<DWORD>(capacity < std::numeric_limits<DWORD>::max()
                                        ? capacity
                                        : std::numeric_limits<DWORD>::max());
    return ExpandEnvironmentStringsW(reinterpret_cast<const wchar_t*>(text),
                                     reinterpret_cast<wchar_t*>(out), units);
}

} // namespace vidiv::platform
