// Properties: matching a property name to its row (property_table.h).
#include "properties/property_table.h"

#include "base/text.h"
#include "properties/numbers.h"

namespace vidiv {
namespace {

// The prefix is compared unit by unit, so a shorter name stops at its own terminator. -1 when
// the name addresses no level.
int level_of(const char16_t* name, const char16_t* prefix) {
    for (; *prefix != u'\0'; ++prefix, ++name) {
        if (*name != *prefix) {
            return -1;
        }
    }
    if (*name == u'L') {
        ++name;
    }
    const std::int32_t level = read_decimal(name);
    return level >= 0 && level < LEVEL_COUNT ? level : -1;
}

} // namespace

PropertyName match_property_name(const char16_t* name) {
    if (name == nullptr) {
        return {nullptr, 0};
    }
    for (const PropertyRow& row : PROPERTY_TABLE) {
        if (!std::holds_alternative<LevelNamesField>(row.field)) {
            if (text_equal(name, row.name)) {
                return {&row, 0};
            }
        } else if (const int level = level_of(name, row.name); level >= 0) {
            return {&row, level};
        }
    }
    return {nullptr, 0};
}

} // namespace vidiv
