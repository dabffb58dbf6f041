// Path rules of POSIX, for the portable path code (src/util/path.cpp) through platform.h:
// "/" is the only separator and a leading "/" the only root; no drives, shares or devices.
#pragma once

namespace vidiv::platform {

inline constexpr char16_t path_separator = u'/';
inline constexpr bool has_drive_letters = false;
inline constexpr bool has_share_roots = false;
inline constexpr bool has_device_prefixes = false;

} // namespace vidiv::platform
