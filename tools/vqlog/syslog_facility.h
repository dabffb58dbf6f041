// The syslog facility names that vqlog takes (-p FACILITY.LEVEL, -o facility=NAME), as the
// system log's daemons and logger(1) spell them. Callers: options.cpp, property_values.cpp.
#pragma once

#include <string>
#include <string_view>

namespace vqlog {

// True for a facility name in any case, with its lower-case spelling in name.
bool parse_facility(std::string_view text, std::string& name);

// The names, separated by ", ", for a message that lists them.
std::string facility_names();

} // namespace vqlog
