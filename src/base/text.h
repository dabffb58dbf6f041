// Small helpers for NUL-terminated UTF-16 texts owned through the allocation hook.
#pragma once

#include "base/owned.h"

#include <cstddef>

namespace vidiv {

std::size_t text_length(const char16_t* text);
// A new copy, or an empty owner (errno ENOMEM) when it cannot be allocated.
OwnedText owned_copy(const char16_t* text);
// The same for the first `length` units of `text`, terminated.
OwnedText owned_prefix(const char16_t* text, std::size_t length);
// Exact, case-sensitive comparison; a null text equals only a null text.
bool text_equal(const char16_t* a, const char16_t* b);

} // namespace vidiv
