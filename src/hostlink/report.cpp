// Error reports to the host through the host gateway (host_link.cpp). The report carries the
// caller's own argument list, so the host formats the text with the caller's values.
#include "hostlink/report.h"

#include "base/memory.h"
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

// "[vqlog] " followed by text, or null when it cannot be allocated. The failure is silent, also
// in errno: the caller's errno must say what the report does.
char16_t* prefixed_copy(const char16_t* text) {
    const int savedErrno = errno;
    std::size_t length = text_length(text);
    auto* copy = static_cast<char16_t*>(vq_alloc((PREFIX_LENGTH + length + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, PREFIX, PREFIX_LENGTH * sizeof(char16_t));
        std::memcpy(copy + PREFIX_LENGTH, text, (length + 1) * sizeof(char16_t));
    }
    errno = savedErrno;
    return copy;
}

// The kind of value that the first conversion of a report's text takes: the module's texts have
// at most one, a wide text ("%ls") or a 32-bit number.
DueReport::Value value_of(const char16_t* text) {
    for (; text != nullptr && *text != u'\0'; ++text) {
        if (*text != u'%') {
            continue;
        }
        ++text;
        while (*text >= u'0' && *text <= u'9') {
            ++text;
        }
        if (*text == u'%') {
            continue;
        }
        return *text == u'l' ? DueReport::Value::TEXT : DueReport::Value::NUMBER;
    }
    return DueReport::Value::NONE;
}

// Taken as the host would take it: the collection sends it later.
std::int32_t collect(DueReports& collection, std::int32_t code, const char16_t* text,
                     va_list values) {
    DueReport& report = collection.next();
    report.code = code;
    report.text = text;
    report.value = value_of(text);
    if (report.value == DueReport::Value::TEXT) {
        report.textValue = va_arg(values, const char16_t*);
    } else if (report.value == DueReport::Value::NUMBER) {
        report.number = va_arg(values, std::int32_t);
    }
    report.due = true;
    return code;
}

} // namespace

std::int32_t report_error(std::int32_t code, const char16_t* text, ...) {
    if (DueReports* collection = collecting_reports()) {
        va_list values;
        va_start(values, text);
        const std::int32_t result = collect(*collection, code, text, values);
        va_end(values);
        return result;
    }
    std::int32_t result = 0;
    if (text == nullptr) {
        result = report_error_plain(code, u"[vqlog]");
    } else {
        va_list values;
        va_start(values, text);
        char16_t* prefixed = prefixed_copy(text);
        result =
            send_report(code, prefixed != nullptr ? prefixed : text, VQ_ARGS_FROM_VA_LIST(values));
        vq_free(prefixed);
        va_end(values);
    }
    // Negated in unsigned arithmetic: the most negative code has no positive counterpart.
    return result != 0 ? code : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(code));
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
