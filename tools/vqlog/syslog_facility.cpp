// Syslog's facility names (see syslog_facility.h).
#include "syslog_facility.h"

#include <array>

namespace vqlog {

namespace {

// The facilities 1 to 11 and 16 to 23 by the names that every system log daemon reads: those
// that the module's facility property takes (kern is the kernel's own).
constexpr std::array<std::string_view, 19> FACILITY_NAMES = {
    "user",   "mail",   "daemon",   "auth",   "syslog", "lpr",    "news",
    "uucp",   "cron",   "authpriv", "ftp",    "local0", "local1", "local2",
    "local3", "local4", "local5",   "local6", "local7",
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool parse_facility(std::string_view text, std::string& name) {
    std::string folded(text);
    for (char& c : folded) {
        c = lower(c);
    }
    for (const std::string_view facility : FACILITY_NAMES) {
        if (folded == facility) {
            name = std::move(folded);
            return true;
        }
    }
    return false;
}

std::string facility_names() {
    std::string names;
    for (const std::string_view facility : FACILITY_NAMES) {
        names += names.empty() ? "" : ", ";
        names += facility;
    }
    return names;
}

} // namespace vqlog
