// Formatting engine: the wide front end (format_engine.h).
#include "format/format.h"

#include "format/format_engine.h"

namespace vidiv {

// Provides the char16_t entry points, which run the shared formatting loop with or without values.
int vformat_wide(char16_t* buffer, int capacity, const char16_t* format, va_list values) {
    return formatting::format_bounded(buffer, capacity, format, values);
}

// The null reader leaves "%d" in the text as it stands, while "%%" still becomes a single '%'.
int format_wide_without_values(char16_t* buffer, int capacity, const char16_t* format) {
    return formatting::format_with_arguments<char16_t>(buffer, capacity, format, nullptr);
}

int format_wide(char16_t* buffer, int capacity, const char16_t* format, ...) {
    va_list values;
    va_start(values, format);
    const int result = vformat_wide(buffer, capacity, format, values);
    va_end(values);
    return result;
}

} // namespace vidiv
