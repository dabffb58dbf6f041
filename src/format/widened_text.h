// A wide copy of a narrow text of the current locale, owned through the allocation hook.
#pragma once

#include "base/owned.h"

namespace vidiv {

// Empty with errno ENOMEM when the copy cannot be allocated. A text of n bytes gets room for
// n + 1 units, which always suffices; what the locale cannot convert becomes U+FFFD
// (platform/locale.h).
OwnedText widened_copy(const char* text);

} // namespace vidiv
