// The reference host's configuration file format (config_text.h).
#include "config_text.h"

#include "base/surrogates.h"
#include "base/utf8.h"
#include "utf8_text.h"

#include <cstdio>
#include <map>

namespace vqhost {

namespace {

using vidiv::is_high_surrogate;
using vidiv::is_low_surrogate;

// Converts between a configuration tree and its text form. Writing escapes each key and value as
// UTF-16 and only then encodes it. Reading cuts the text at LF, decodes the line strictly, splits
// and unescapes it in one pass, and then looks for a repeated key. The first step that fails ends
// the parse: its message gets the line number in front, and no partial tree is returned.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// As the first unit of a key it is written escaped: the first line's would read as the mark.
constexpr char16_t BYTE_ORDER_MARK_UNIT = 0xFEFF;

std::u16string hex_escape(char16_t unit) {
    // Six characters and the terminator fit in eight bytes; the padding to four digits matters
    // because the reader takes exactly four.
    char digits[8];
    std::snprintf(digits, sizeof digits, "\\u%04X", static_cast<unsigned>(unit));
    return std::u16string(digits, digits + 6);
}

// The escaped UTF-16 text; the UTF-8 form then has no unpaired surrogate left to replace.
std::u16string escape(const std::u16string& text, bool isKey) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (is_high_surrogate(unit) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
            out += unit;
            // Steps over the low half as well, which would otherwise be met alone on the next
            // round and escaped as unpaired.
            out += text[++at];
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit) ||
                   (isKey && at == 0 && unit == BYTE_ORDER_MARK_UNIT)) {
            out += hex_escape(unit);
        } else if (unit == u'\\') {
            // Without the doubling, a backslash followed by "n" in the text would be read back as
            // a line feed.
            out += u"\\\\";
        } else if (unit == u'\n') {
            out += u"\\n";
        } else if (unit == u'\r') {
            out += u"\\r";
        } else if (isKey && (unit == u'=' || (unit == u'#' && at == 0))) {
            // A value needs neither escape, since the reader splits only once and tests only the
            // line's start for "#": key "a=b" with value "c=d" is written as "a\=b=c=d".
            out += u'\\';
            out += unit;
        } else {
            out += unit;
        }
    }
    return out;
}

// "\uXXXX" at `at` (just after the "u"): the unit, or false when four hexadecimal digits do not
// follow.
bool read_hex_escape(const std::u16string& line, std::size_t& at, char16_t& unit) {
    // The caller passes an index of at most line.size(), so the subtraction cannot wrap.
    if (line.size() - at < 4) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t end = at + 4; at < end; ++at) {
        const char16_t digit = line[at];
        // Real digits give 0 to 15, which leaves 16 free to mark anything else.
        const unsigned nibble = digit >= u'0' && digit <= u'9'   ? digit - u'0'
                                : digit >= u'a' && digit <= u'f' ? digit - u'a' + 10
                                : digit >= u'A' && digit <= u'F' ? digit - u'A' + 10
                                                                 : 16;
        if (nibble == 16) {
            return false;
        }
        // For "00E9" the value goes 0, 0, 14, then 14 * 16 + 9 = 233. Four digits reach at most
        // 0xFFFF, so the cast below loses nothing.
        value = value * 16 + nibble;
    }
    // Back onto the last digit, because the loop in parse_line advances once more.
    --at;
    unit = static_cast<char16_t>(value);
    return true;
}

// Splits one line at its first unescaped "=" and undoes the escapes; false with `error` set.
bool parse_line(const std::u16string& line, std::u16string& key, std::u16string& value,
                std::string& error) {
    std::u16string* part = &key;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char16_t unit = line[at];
        // Once part points at the value, a further "=" is ordinary text: "a=b=c" gives key "a" and
        // value "b=c".
        if (unit == u'=' && part == &key) {
            part = &value;
            continue;
        }
        if (unit != u'\\') {
            *part += unit;
            continue;
        }
        if (++at == line.size()) {
            error = "a \"\\\" ends the line (write a backslash as \"\\\\\")";
            return false;
        }
        char16_t escaped = line[at];
        switch (escaped) {
        case u'n':
            escaped = u'\n';
            break;
        case u'r':
            escaped = u'\r';
            break;
        case u't':
            escaped = u'\t';
            break;
        case u'u':
            if (!read_hex_escape(line, ++at, escaped)) {
                error = "\"\\u\" without four hexadecimal digits";
                return false;
            }
            break;
        case u'\\':
        case u'=':
        case u'#':
            break;
        default:
            error = "unknown escape \"\\" + to_utf8(std::u16string(1, escaped)) +
                    "\" (write a backslash as \"\\\\\")";
            return false;
        }
        *part += escaped;
    }
    // A line whose only "=" is escaped, such as "a\=b", ends up here too.
    if (part != &value) {
        error = "no \"=\" between key and value";
        return false;
    }
    // Only the key must have content; "key=" is accepted and stores an empty value.
    if (key.empty()) {
        error = "the key is empty";
        return false;
    }
    return true;
}

// The line's UTF-16 form, or false with `error` naming the first byte that is not UTF-8.
bool decode_line(std::string_view line, std::u16string& decoded, std::string& error) {
    const char* at = line.data();
    const char* end = at + line.size();
    while (at < end) {
        char16_t units[2];
        // Counts bytes from 1, and is taken before decoding moves at past the character.
        const std::size_t column = static_cast<std::size_t>(at - line.data()) + 1;
        // NUL is well-formed UTF-8 and would decode normally, so it is turned away before the
        // decoder is asked.
        const int count = *at == '\0' ? 0 : vidiv::decode_utf8_character(at, end, units);
        if (count == 0) {
            error = (*at == '\0' ? "a NUL byte" : "not UTF-8") + std::string(" at byte ") +
                    std::to_string(column);
            return false;
        }
        decoded.append(units, static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

std::string format_config_text(const ConfigTree& tree) {
    std::string text;
    for (const auto& [key, value] : tree) {
        text += to_utf8(escape(key, true)) + "=" + to_utf8(escape(value, false)) + "\n";
    }
    return text;
}

std::optional<ConfigTree> parse_config_text(std::string_view text, std::string& error) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    ConfigTree tree;
    // The tree does not know where a key came from; this map keeps the line for the message about
    // a repeated key.
    std::map<std::u16string, std::size_t> firstLines;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        const std::size_t end = text.find('\n');
        // Without a further LF, end is npos and substr takes all that remains, so the last line
        // needs no line end.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Removes a single CR. One that belongs to a value's end was written as "\r" and is not
        // affected.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Tested before unescaping, so a key written as "\#a" is not taken for a comment. A line
        // of spaces is not blank and fails for want of "=".
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::u16string decoded;
        std::u16string key;
        std::u16string value;
        std::string what;
        if (!decode_line(line, decoded, what) || !parse_line(decoded, key, value, what)) {
            error = std::to_string(number) + ": " + what;
            return std::nullopt;
        }
        const auto [first, fresh] = firstLines.emplace(key, number);
        if (!fresh) {
            error = std::to_string(number) + ": the key \"" + to_utf8(escape(key, true)) +
                    "\" was given on line " + std::to_string(first->second) + " already";
            return std::nullopt;
        }
        tree.emplace(std::move(key), std::move(value));
    }
    return tree;
}

} // namespace vqhost
