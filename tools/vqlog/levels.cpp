// Level names and syslog severities on the module's scale (see levels.h).
#include "levels.h"

#include "numbers.h"

#include <array>
#include <cstddef>

namespace vqlog {

namespace {

struct LevelName {
    std::string_view name;
    std::int32_t level;
};

// The module's default level names, then syslog's severity names ("warn" is both). A severity
// takes the level that the module sends with that severity, so that it leaves as it came:
// notice is level 5, and info level 6, which takes the name "info" from the module's level 5.
constexpr std::array<LevelName, 18> LEVEL_NAMES = {{
    {"none", 0},
    {"emer", 1},
    {"fata", 2},
    {"erro", 3},
    {"warn", 4},
    {"inf2", 6},
    {"inf3", 7},
    {"dbg1", 8},
    {"dbg2", 9},
    {"emerg", 1},
    {"alert", 1},
    {"crit", 2},
    {"err", 3},
    {"error", 3},
    {"warning", 4},
    {"notice", 5},
    {"info", 6},
    {"debug", 8},
}};

// The levels of syslog's severities 0 (emerg) to 7 (debug), as in the names above.
constexpr std::array<std::int32_t, 8> SEVERITY_LEVELS = {1, 1, 2, 3, 4, 5, 6, 8};

// Facility 23 (local7) with severity 7.
constexpr std::int32_t MAX_SYSLOG_PRIORITY = 191;

bool same_name(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c =
            text[at] >= 'A' && text[at] <= 'Z' ? static_cast<char>(text[at] - 'A' + 'a') : text[at];
        if (c != name[at]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool parse_level(std::string_view text, std::int32_t& level) {
    if (parse_int32(text, level)) {
        return true;
    }
    for (const LevelName& entry : LEVEL_NAMES) {
        if (same_name(text, entry.name)) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

bool take_level_prefix(std::string_view& line, bool syslogPriorities, std::int32_t& level) {
    const std::size_t most = syslogPriorities ? 3 : 1;
    const std::size_t close = line.substr(0, most + 2).find('>');
    const std::size_t digits = close == std::string_view::npos ? 0 : close - 1;
    if (line.empty() || line[0] != '<' || digits < 1 || digits > most ||
        (digits > 1 && line[1] == '0') || line[1] == '+' || line[1] == '-') {
        return false;
    }
    std::int32_t number = 0;
    if (!parse_int32(line.substr(1, digits), number)) {
        return false;
    }
    if (syslogPriorities) {
        if (number > MAX_SYSLOG_PRIORITY) {
            return false;
        }
        number = SEVERITY_LEVELS[static_cast<std::size_t>(number % 8)];
    }
    level = number;
    line.remove_prefix(close + 1);
    return true;
}

} // namespace vqlog
