// Path rules of Windows, for the portable path code (src/util/path.cpp, directories.cpp) through
// platform.h: backslash separator, drive letters, \\server\share roots, and the device prefixes
// \\?\ and \\.\ before a drive or a share.
#pragma once

#include <cstddef>

namespace vidiv::platform {

inline constexpr char16_t path_separator = u'\\';
inline constexpr bool has_drive_letters = true;
inline constexpr bool has_share_roots = true;
inline constexpr bool has_device_prefixes = true;

// The longest path, in UTF-16 units without the terminator, that the wide file system calls take.
inline constexpr std::size_t max_path_units = 32767;

} // namespace vidiv::platform
