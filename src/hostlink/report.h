// Error reports to the host, through its gateway.
#pragma once

#include <cstdint>

namespace vidiv {

// Sends text behind the prefix "[vqlog] " ("[vqlog]" alone for a null text). Returns code when
// the host took the report, otherwise -code.
std::int32_t report_error(std::int32_t code, const char16_t* text, ...);
// Sends text as given. Returns the host's result; 0 when the host cannot be linked.
std::int32_t report_error_plain(std::int32_t code, const char16_t* text, ...);

} // namespace vidiv
