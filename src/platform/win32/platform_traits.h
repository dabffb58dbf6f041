// Path rules, the line end and printf argument types of Windows, seen through platform.h:
// backslash separator, drive letters, \\server\share roots, and the device prefixes \\?\ and
// \\.\ before a drive or a share.
#pragma once

#include <cstddef>

namespace vidiv::platform {

inline constexpr char16_t PATH_SEPARATOR = u'\\';
inline constexpr bool HAS_DRIVE_LETTERS = true;
inline constexpr bool HAS_SHARE_ROOTS = true;
inline constexpr bool HAS_DEVICE_PREFIXES = true;

// What ends a line of text: the default template's lines end in it.
inline constexpr char16_t LINE_END[] = u"\r\n";

// The longest path, in UTF-16 units without the terminator, that the wide file system calls take.
inline constexpr std::size_t MAX_PATH_UNITS = 32767;

// Opens take the UTF-16 path as it is: no other form is kept.
inline constexpr std::size_t NATIVE_PATH_BYTES = 0;

// The printf length modifier "L" before a floating-point conversion takes a double, as the
// system's C library reads it: the system compiler's long double is a double.
inline constexpr bool L_MODIFIER_TAKES_LONG_DOUBLE = false;

} // namespace vidiv::platform
