// Properties: a property's value as text and from text (properties.h). Every kind has its
// case here: a kind without one does not compile (-Werror=switch).
#include "properties/properties.h"

#include "format/format.h"
#include "properties/logger_fields.h"
#include "properties/numbers.h"

namespace vidiv {

void read_property(const LoggerSettings& settings, const PropertyName& property, char16_t* buffer,
                   int capacity) {
    const PropertyRow& row = *property.row;
    switch (row.kind) {
    case PropertyKind::TEXT:
    case PropertyKind::TEMPLATE:
        format_wide(buffer, capacity, u"%ls", text_or_empty(settings.*row.text));
        break;
    case PropertyKind::NUMBER:
        format_wide(buffer, capacity, u"%i", settings.*row.number);
        break;
    case PropertyKind::FLAG:
        format_wide(buffer, capacity, u"%i", settings.*row.flag ? 1 : 0);
        break;
    case PropertyKind::LEVEL_NAME:
        format_wide(buffer, capacity, u"%ls", settings.levelName(property.level));
        break;
    }
    buffer[capacity - 1] = u'\0';
}

void write_property(LoggerSettings& settings, const PropertyName& property, const char16_t* value) {
    const PropertyRow& row = *property.row;
    switch (row.kind) {
    case PropertyKind::TEXT:
    case PropertyKind::TEMPLATE:
        replace_text(settings.*row.text, value);
        break;
    case PropertyKind::NUMBER:
        settings.*row.number = row.reader(read_decimal(value));
        break;
    case PropertyKind::FLAG:
        settings.*row.flag = read_decimal(value) != 0;
        break;
    case PropertyKind::LEVEL_NAME:
        replace_level_name(settings, property.level, value);
        break;
    }
}

} // namespace vidiv
