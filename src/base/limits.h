// The sizes that several layers of the module share: each has its one definition here.
#pragma once

#include <cstddef>

namespace vidiv {

// A log line: 1023 UTF-16 units and a terminator.
inline constexpr int LINE_CAPACITY = 1024;
// A file name: 259 UTF-16 units and a terminator (the Windows path limit).
inline constexpr int FILE_NAME_CAPACITY = 260;
// The UTF-8 form of a line: at most 4 bytes for each of its units.
inline constexpr std::size_t LINE_UTF8_BYTES = 4 * static_cast<std::size_t>(LINE_CAPACITY);

} // namespace vidiv
