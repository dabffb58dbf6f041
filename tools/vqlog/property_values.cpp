// Checks of the numeric and facility property writes (see property_values.h).
#include "property_values.h"

#include "levels.h"
#include "numbers.h"
#include "syslog_facility.h"

#include <cstdint>

namespace vqlog {

// Chooses a check by the property's name. A numeric check that passes leaves its result in number,
// which replaces value as plain decimal text; a check that fails fills needed, from which the
// error is built. Facilities and names without a check here return early and never reach that
// conversion.
bool checked_property_value(const std::string& name, std::string& value, std::string& error) {
    std::int32_t number = 0;
    std::string needed;
    if (name == "filter") {
        if (!parse_level(value, number)) {
            needed = "a level: a number, a level name or a syslog severity";
        }
    } else if (name == "maxfilesize") {
        if (!parse_size(value, number)) {
            needed =
                "a number of bytes up to 2147483647 (with K, M or G after it: KiB, MiB or GiB)";
        }
    } else if (name == "maxfilenum" || name == "coloring") {
        if (!parse_int32(value, number)) {
            needed = "a whole number from -2147483648 to 2147483647";
        }
    } else if (name == "facility") {
        // Empty gives the default facility back.
        if (value.empty() || parse_facility(value, value)) {
            return true;
        }
        needed = "a syslog facility: " + facility_names();
    } else {
        return true;
    }
    if (!needed.empty()) {
        error = "-o " + name + " needs " + needed + ", not '" + value + "'";
        return false;
    }
    // Replaced only after the check, so the message above quotes the text as given. A maxfilesize
    // of "4K" becomes "4096".
    value = std::to_string(number);
    return true;
}

} // namespace vqlog
