// The levels vqlog takes by name as well as by number (--level, -o filter=), and the level
// prefixes of its input, on the module's scale of 0 (most severe) to 9. The table is in
// docs/levels.md. Callers: options.cpp, property_values.cpp, main.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace vqlog {

// A whole decimal number, a level name (NONE ... DBG2; "info" is syslog's, level 6) or a syslog
// severity name (emerg ... debug), names in any case; false for anything else.
bool parse_level(std::string_view text, std::int32_t& level);

// The level prefix of a line of input, which it removes: "<N>", N one digit, a level of the
// module's scale; or with syslogPriorities "<PRI>", PRI a syslog priority from 0 to 191 (one to
// three digits, no leading zero), whose severity (PRI mod 8) gives the level whatever the
// facility. False, the line unchanged, when it begins with no such prefix.
bool take_level_prefix(std::string_view& line, bool syslogPriorities, std::int32_t& level);

} // namespace vqlog
