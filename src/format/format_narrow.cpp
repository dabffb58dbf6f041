// Formatting engine: the narrow front end (format_engine.h).
#include "format/format.h"

#include "format/format_engine.h"

namespace vidiv {

// Provides the char entry points: format_narrow gathers its variadic values into a va_list and
// passes them to vformat_narrow, which runs the shared formatting loop.
int vformat_narrow(char* buffer, int capacity, const char* format, va_list values) {
    return formatting::format_bounded(buffer, capacity, format, values);
}

int format_narrow(char* buffer, int capacity, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int result = vformat_narrow(buffer, capacity, format, values);
    va_end(values);
    return result;
}

} // namespace vidiv
