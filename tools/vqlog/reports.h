// The module's reports, as vqlog prints them on standard error: one line each, with the code, and
// a report that repeats at once printed once, its count after it when it stops repeating.
// Caller: main.cpp.
#pragma once

#include "vqhost/reference_host.h"

#include <string>

namespace vqlog {

// From now on the reference host prints each report through report_line and keeps no calls.
void print_reports();
// Prints the count of the repeats held back, if any; the next report is printed whatever it is.
// Before each of vqlog's own lines and at its end.
void end_repeated_report();
// "vqlog: report 22 (EINVAL): [vqlog] (propname='x'?)", control characters escaped.
std::string report_line(const HostCall& call);

} // namespace vqlog
