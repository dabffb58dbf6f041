// Error reports to the host, through its gateway.
#pragma once

#include <cstdint>

namespace vidiv {

// Sends text behind the prefix "[vqlog] " ("[vqlog]" alone for a null text). Returns code when
// the host took the report, otherwise -code. While this thread collects its reports
// (due_report.h), the report joins the collection and code is returned; its text has at most one
// conversion, of a wide text or a 32-bit number.
std::int32_t report_error(std::int32_t code, const char16_t* text, ...);
// Sends text as given. Returns the host's result; 0 when the host cannot be linked.
std::int32_t report_error_plain(std::int32_t code, const char16_t* text, ...);

} // namespace vidiv
