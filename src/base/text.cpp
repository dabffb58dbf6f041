// UTF-16 text helpers shared by the whole module.
#include "base/text.h"

#include "base/memory.h"

#include <cstring>

namespace vidiv {

// Counts units, not characters: a surrogate pair adds 2. The text must not be null.
std::size_t text_length(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    return length;
}

char16_t* text_duplicate(const char16_t* text) {
    // The extra unit carries the terminator along: "ab" copies 3 units, 6 bytes.
    std::size_t units = text_length(text) + 1;
    auto* copy = static_cast<char16_t*>(vq_alloc(units * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, text, units * sizeof(char16_t));
    }
    return copy;
}

OwnedText owned_copy(const char16_t* text) {
    return OwnedText(text_duplicate(text));
}

bool text_equal(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    while (*a != u'\0' && *a == *b) {
        ++a;
        ++b;
    }
    // Equal only if both stopped at their terminators: "ab" against "abc" compares NUL with 'c'.
    return *a == *b;
}

} // namespace vidiv
