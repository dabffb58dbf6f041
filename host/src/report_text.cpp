// Formats a report's text with its argument list through the module's own formatting engine, so
// that the host reads the report in the module's printf dialect.
#include "report_text.h"

#include "format/format.h"

#include <cstdarg>
#include <vector>

namespace vqhost {

namespace {

constexpr std::size_t FIRST_CAPACITY = 256;
constexpr std::size_t LAST_CAPACITY = 1 << 20;

} // namespace

std::u16string format_report_text(const ErrorReport& report) {
    if (report.args == nullptr) {
        return report.text;
    }
    std::vector<char16_t> buffer(FIRST_CAPACITY);
    for (;;) {
        // A fresh copy for every attempt: the cursor itself stays where the module left it.
        va_list values;
        VQ_VA_COPY_FROM_ARGS(values, report.args);
        int written = vidiv::vformat_wide(buffer.data(), static_cast<int>(buffer.size()),
                                          report.text, values);
        va_end(values);
        if (written >= 0) {
            return std::u16string(buffer.data(), static_cast<std::size_t>(written));
        }
        if (buffer.size() >= LAST_CAPACITY) {
            return std::u16string(buffer.data());
        }
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace vqhost
