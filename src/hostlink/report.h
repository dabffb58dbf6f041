// Error reports to the host, through its gateway.
#pragma once

#include <cstdint>

namespace vidiv {

// Sends text behind the prefix "[vqlog] " ("[vqlog]" alone for a null text), with the value of
// its one conversion, if it has one: a wide text ("%ls") or a 32-bit number. Returns code when the
// host took the report, otherwise -code. While this thread collects its reports (due_report.h),
// the report joins the collection and code is returned.
std::int32_t report_error(std::int32_t code, const char16_t* text);
std::int32_t report_error(std::int32_t code, const char16_t* text, const char16_t* value);
std::int32_t report_error(std::int32_t code, const char16_t* text, std::int32_t value);
// Sends text as given. Returns the host's result; 0 when the host cannot be linked.
std::int32_t report_error_plain(std::int32_t code, const char16_t* text, ...);

} // namespace vidiv
