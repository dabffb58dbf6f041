// Path rules of POSIX, for the portable path code (src/util/path.cpp, directories.cpp) through
// platform.h: "/" is the only separator and a leading "/" the only root; no drives, shares or
// devices.
#pragma once

#include <climits>
#include <cstddef>

namespace vidiv::platform {

inline constexpr char16_t path_separator = u'/';
inline constexpr bool has_drive_letters = false;
inline constexpr bool has_share_roots = false;
inline constexpr bool has_device_prefixes = false;

// The longest path, in UTF-16 units without the terminator, that the file system calls can take:
// PATH_MAX bytes hold the terminator, and every unit needs at least one byte of UTF-8.
inline constexpr std::size_t max_path_units = PATH_MAX - 1;

} // namespace vidiv::platform
