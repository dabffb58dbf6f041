// Reads and writes of single values of the host's configuration tree, by key, through the host
// gateway.
#pragma once

#include <cstdint>

namespace vidiv {

// Non-zero when the buffer holds the value; 0 on failure (errno EINVAL when the host is not
// linked).
std::int32_t cfg_get(const char16_t* name, char16_t* buffer, std::int32_t capacity);
// The host's result; 0 on failure.
std::int32_t cfg_set(const char16_t* name, const char16_t* value);

} // namespace vidiv
