// Environment expansion on Windows: the system's own %NAME% expansion.
#include "platform/environment.h"

#include "platform/win32/win32_support.h"

#include <limits>

namespace vidiv::platform {

std::size_t expand_environment(const char16_t* text, char16_t* out, std::size_t capacity) {
    auto units = static_cast<DWORD>(capacity < std::numeric_limits<DWORD>::max()
                                        ? capacity
                                        : std::numeric_limits<DWORD>::max());
    return ExpandEnvironmentStringsW(wide(text), wide(out), units);
}

} // namespace vidiv::platform
