// The module's reports, as vqlog prints them on standard error: one line each, with the code.
// Caller: main.cpp.
#pragma once

#include "vqhost/reference_host.h"

#include <string>

namespace vqlog {

// From now on the reference host prints each report through report_line and keeps no calls.
void print_reports();
// "vqlog: report 22 (EINVAL): [vqlog] (propname='x'?)", control characters escaped.
std::string report_line(const HostCall& call);

} // namespace vqlog
