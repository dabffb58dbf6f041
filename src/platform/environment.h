// The platform layer: expansion of environment references (<os>/environment.cpp).
#pragma once

#include <cstddef>

namespace vidiv::platform {

// Expands %NAME% references; an undefined name stays as written. Writes at most `capacity`
// units including the terminator and returns the units the whole expansion needs including the
// terminator (so a result above `capacity` means it did not fit), or 0 when it failed.
std::size_t expand_environment(const char16_t* text, char16_t* out, std::size_t capacity);

} // namespace vidiv::platform
