// Whole numbers of vqlog's arguments (see numbers.h).
#include "numbers.h"

#include <limits>

namespace vqlog {

// Turns decimal text into 32-bit numbers by collecting the magnitude in 64 bits and testing it
// after each digit, so even a very long text cannot overflow. The size parser strips its suffix
// and leaves sign and digits to the plain parser. Both write their result only on success, so a
// caller's old value survives a bad text.
bool parse_int32(std::string_view text, std::int32_t& value) {
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    // The magnitude of INT32_MIN is one more than INT32_MAX.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + negative;
    std::int64_t magnitude = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (digit - '0');
        if (magnitude > limit) {
            return false;
        }
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool parse_size(std::string_view text, std::int32_t& bytes) {
    int shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            break;
        }
    }
    // A lone "K" becomes empty here and is then refused as a number.
    if (shift != 0) {
        text.remove_suffix(1);
    }
    std::int32_t number = 0;
    if (!parse_int32(text, number)) {
        return false;
    }
    // The product needs 64 bits: "2G" gives 2147483648, one too many, while "-2G" fits exactly.
    const std::int64_t scaled = std::int64_t{number} * (std::int64_t{1} << shift);
    if (scaled < std::numeric_limits<std::int32_t>::min() ||
        scaled > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    bytes = static_cast<std::int32_t>(scaled);
    return true;
}

} // namespace vqlog
