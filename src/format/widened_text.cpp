// Widening a narrow text into an owned copy (widened_text.h), through the formatting engine's
// "%hs" so that it converts exactly as the engine's narrow strings do.
#include "format/widened_text.h"

#include "format/format.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vidiv {

OwnedText widened_copy(const char* text) {
    const std::size_t length = std::strlen(text);
    OwnedText wide = OwnedText::allocate(length + 1);
    if (!wide) {
        return wide;
    }
    // A narrow text never widens to more units than it has bytes; the capacity is an int.
    const std::size_t capacity = std::min<std::size_t>(length + 1, INT_MAX);
    format_wide(wide.get(), static_cast<int>(capacity), u"%hs", text);
    wide[length] = u'\0';
    return wide;
}

} // namespace vidiv
