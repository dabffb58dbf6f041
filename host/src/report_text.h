// The text of an error report formatted with its own argument list, for the record and the echo.
// Caller: gateway.cpp.
#pragma once

#include "vqlog/vqlog.h"

#include <string>

namespace vqhost {

// A report without args keeps its text as given: there are no values for its conversions.
std::u16string format_report_text(const ErrorReport& report);

} // namespace vqhost
