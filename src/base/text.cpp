// UTF-16 text helpers shared by the whole module.
#include "base/text.h"

#include <cstring>

namespace vidiv {

// Counts units, not characters, so a surrogate pair adds two; `text` must not be null.
std::size_t text_length(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    return length;
}

OwnedText owned_copy(const char16_t* text) {
    return owned_prefix(text, text_length(text));
}

// The copy does not stop at a NUL, so `text` must have `length` readable units.
OwnedText owned_prefix(const char16_t* text, std::size_t length) {
    OwnedText copy = OwnedText::allocate(length + 1);
    if (copy) {
        std::memcpy(copy.get(), text, length * sizeof(char16_t));
        copy[length] = u'\0';
    }
    return copy;
}

bool text_equal(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    // Testing only `a` for the end is enough, since a shorter `b` differs there: "abc" and "ab"
    // stop at 'c' against NUL.
    while (*a != u'\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

} // namespace vidiv
