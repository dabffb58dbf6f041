// Error reports to the host through the host gateway (host_link.cpp). The report carries an
// argument list of the caller's value, so the host formats the text with it.
#include "hostlink/report.h"

#include "base/owned.h"
#include "base/text.h"
#include "hostlink/due_report.h"
#include "hostlink/host_link.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace vidiv {
namespace {

constexpr char16_t PREFIX[] = u"[vqlog] ";
constexpr std::size_t PREFIX_LENGTH = sizeof PREFIX / sizeof PREFIX[0] - 1;

std::int32_t send_report(std::int32_t code, const char16_t* text, VqArgs args) {
    ErrorReport report{0, code, text, args};
    return host_call(0, CALL_HOST_REPORT, &report);
}

// "[vqlog] " followed by text, or none when it cannot be allocated. The failure is silent, also
// in errno: the caller's errno must say what the report does.
OwnedText prefixed_copy(const char16_t* text) {
    const int savedErrno = errno;
    const std::size_t length = text_length(text);
    OwnedText copy = OwnedText::allocate(PREFIX_LENGTH + length + 1);
    if (copy) {
        std::memcpy(copy.get(), PREFIX, PREFIX_LENGTH * sizeof(char16_t));
        std::memcpy(copy.get() + PREFIX_LENGTH, text, (length + 1) * sizeof(char16_t));
    }
    errno = savedErrno;
    return copy;
}

std::int32_t send_prefixed(std::int32_t code, const char16_t* text, ...) {
    va_list values;
    va_start(values, text);
    const OwnedText prefixed = prefixed_copy(text);
    const std::int32_t result =
        send_report(code, prefixed ? prefixed.get() : text, VQ_ARGS_FROM_VA_LIST(values));
    va_end(values);
    return result;
}

// `due` is the report as a collection keeps it; `value` is what the host's argument list holds.
template <typename... Value>
std::int32_t report_now_or_later(std::int32_t code, const char16_t* text, const ReportValue& due,
                                 Value... value) {
    if (DueReports* collection = collecting_reports()) {
        collection->add(code, text, due);
        return code;
    }
    const std::int32_t result = text == nullptr ? report_error_plain(code, u"[vqlog]")
                                                : send_prefixed(code, text, value...);
    // Negated in unsigned arithmetic: the most negative code has no positive counterpart.
    return result != 0 ? code : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(code));
}

} // namespace

std::int32_t report_error(std::int32_t code, const char16_t* text) {
    return report_now_or_later(code, text, ReportValue{});
}

std::int32_t report_error(std::int32_t code, const char16_t* text, const char16_t* value) {
    return report_now_or_later(code, text, ReportValue{ReportValue::Kind::TEXT, value, 0}, value);
}

std::int32_t report_error(std::int32_t code, const char16_t* text, std::int32_t value) {
    return report_now_or_later(code, text, ReportValue{ReportValue::Kind::NUMBER, nullptr, value},
                               value);
}

std::int32_t report_error_plain(std::int32_t code, const char16_t* text, ...) {
    va_list values;
    va_start(values, text);
    std::int32_t result =
        send_report(code, text, text != nullptr ? VQ_ARGS_FROM_VA_LIST(values) : nullptr);
    va_end(values);
    return result;
}

} // namespace vidiv
