// libFuzzer target for the property-name matching and both number readers of the logger
// settings (src/properties/property_table.h, numbers.h): any UTF-16 text. The readers are checked
// against the C library's strtoll where the text is ASCII, the matching against its rules.
// Configure with clang and -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt).
#include "properties/numbers.h"
#include "properties/property_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

namespace {

std::int32_t clamped(long long value) {
    return value < INT32_MIN   ? INT32_MIN
           : value > INT32_MAX ? INT32_MAX
                               : static_cast<std::int32_t>(value);
}

void check_readers(const std::u16string& text) {
    std::string ascii;
    for (char16_t unit : text) {
        if (unit >= 0x80) {
            return;
        }
        ascii += static_cast<char>(unit);
    }
    if (vidiv::read_decimal(text.c_str()) != clamped(std::strtoll(ascii.c_str(), nullptr, 10)) ||
        vidiv::read_with_base_prefix(text.c_str()) !=
            clamped(std::strtoll(ascii.c_str(), nullptr, 0))) {
        __builtin_trap();
    }
}

// The whole names, written out here so that the table is checked against them.
const std::u16string WHOLE_NAMES[] = {u"ident",       u"file",       u"format",   u"filter",
                                      u"maxfilesize", u"maxfilenum", u"coloring", u"facility"};

bool is_level_row(const vidiv::PropertyRow* row) {
    return row != nullptr && std::holds_alternative<vidiv::LevelNamesField>(row->field);
}

void check_matching(const std::u16string& name) {
    const vidiv::PropertyName found = vidiv::match_property_name(name.c_str());
    for (const std::u16string& whole : WHOLE_NAMES) {
        if (name == whole) {
            if (found.row == nullptr || is_level_row(found.row) || found.row->name != whole) {
                __builtin_trap();
            }
            return;
        }
    }
    const bool levelForm = name.starts_with(u"levels/");
    int level = -1;
    if (levelForm) {
        const char16_t* index = name.c_str() + 7;
        level = vidiv::read_decimal(*index == u'L' ? index + 1 : index);
    }
    const bool isLevel = level >= 0 && level <= 9;
    if (isLevel != is_level_row(found.row) || (isLevel && found.level != level) ||
        (!isLevel && found.row != nullptr)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    // The operations read up to the first NUL, as the references do.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    check_readers(text);
    check_matching(text);
    if (vidiv::match_property_name(nullptr).row != nullptr) {
        __builtin_trap();
    }
    return 0;
}
