// Path rules, the line end and printf argument types of POSIX, seen through platform.h: "/" is
// the only separator and a leading "/" the only root; no drives, shares or devices.
#pragma once

#include <climits>
#include <cstddef>

namespace vidiv::platform {

inline constexpr char16_t PATH_SEPARATOR = u'/';
inline constexpr bool HAS_DRIVE_LETTERS = false;
inline constexpr bool HAS_SHARE_ROOTS = false;
inline constexpr bool HAS_DEVICE_PREFIXES = false;

// What ends a line of text: the default template's lines end in it.
inline constexpr char16_t LINE_END[] = u"\n";

// The longest path, in UTF-16 units without the terminator, that the file system calls can take:
// PATH_MAX bytes hold the terminator, and every unit needs at least one byte of UTF-8.
inline constexpr std::size_t MAX_PATH_UNITS = PATH_MAX - 1;

// The room for a path's UTF-8 form, with its terminator, that an open takes.
inline constexpr std::size_t NATIVE_PATH_BYTES = PATH_MAX;

// The printf length modifier "L" before a floating-point conversion takes a long double, as the
// C library reads it.
inline constexpr bool L_MODIFIER_TAKES_LONG_DOUBLE = true;

} // namespace vidiv::platform
