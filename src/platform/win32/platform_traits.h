// Path rules of Windows, for the portable path code (src/util/path.cpp) through platform.h:
// backslash separator, drive letters, \\server\share roots and the \\?\ and \\.\ prefixes.
#pragma once

namespace vidiv::platform {

inline constexpr char16_t path_separator = u'\\';
inline constexpr bool has_drive_letters = true;
inline constexpr bool has_share_roots = true;
inline constexpr bool has_device_prefixes = true;

} // namespace vidiv::platform
