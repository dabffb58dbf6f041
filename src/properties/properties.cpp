// Properties: what each kind of field does on each path over the property table (properties.h).
// A kind has its read, write, load, save and copy here, side by side; the paths hand each row to
// the functions of its kind, so a kind that lacks one of them does not compile.
#include "properties/properties.h"

#include "base/text.h"
#include "format/format.h"
#include "hostlink/report.h"
#include "properties/config_keys.h"
#include "properties/logger_fields.h"
#include "properties/numbers.h"
#include "properties/template_escapes.h"
#include "settings/facilities.h"

#include <algorithm>
#include <cerrno>

namespace vidiv {
namespace {

bool copy_text(const OwnedText& from, OwnedText& to) {
    to = from ? owned_copy(from.get()) : OwnedText();
    return !from || to;
}

// A text.

void read_field(const TextField& field, const LoggerSettings& settings, int, char16_t* buffer,
                int capacity) {
    format_wide(buffer, capacity, u"%ls", text_or_empty(settings.*field.member));
}

bool write_field(const TextField& field, LoggerSettings& settings, int, const char16_t* value) {
    replace_text(settings.*field.member, value);
    return true;
}

// The escapes are processed before the text is kept, so one that they leave empty is absent like
// any other empty text.
void load_field(const TextField& field, LoggerSettings& settings, const char16_t* key,
                SettingsReader& reader) {
    if (!reader.readText(key)) {
        return;
    }
    if (field.escapedInTree) {
        process_template_escapes(reader.text);
    }
    replace_text(settings.*field.member, reader.text);
}

void save_field(const TextField& field, const LoggerSettings& settings, const char16_t* key,
                SettingsWriter& writer) {
    const OwnedText& held = settings.*field.member;
    const char16_t* text = held ? held.get() : field.savedWhenAbsent;
    if (field.escapedInTree) {
        writer.writeEscaped(key, text);
    } else {
        writer.write(key, text);
    }
}

bool copy_field(const TextField& field, const LoggerSettings& from, LoggerSettings& to) {
    return copy_text(from.*field.member, to.*field.member);
}

// A number.

void read_field(const NumberField& field, const LoggerSettings& settings, int, char16_t* buffer,
                int capacity) {
    format_wide(buffer, capacity, u"%i", settings.*field.member);
}

bool write_field(const NumberField& field, LoggerSettings& settings, int, const char16_t* value) {
    settings.*field.member = std::clamp(read_decimal(value), field.least, field.most);
    return true;
}

void load_field(const NumberField& field, LoggerSettings& settings, const char16_t* key,
                SettingsReader& reader) {
    std::int32_t number = 0;
    settings.*field.member = reader.readNumber(key, number)
                                 ? std::clamp(number, field.least, field.most)
                                 : LoggerSettings{}.*field.member;
}

void save_field(const NumberField& field, const LoggerSettings& settings, const char16_t* key,
                SettingsWriter& writer) {
    writer.writeNumber(key, settings.*field.member);
}

bool copy_field(const NumberField& field, const LoggerSettings& from, LoggerSettings& to) {
    to.*field.member = from.*field.member;
    return true;
}

// A flag.

void read_field(const FlagField& field, const LoggerSettings& settings, int, char16_t* buffer,
                int capacity) {
    format_wide(buffer, capacity, u"%i", settings.*field.member ? 1 : 0);
}

bool write_field(const FlagField& field, LoggerSettings& settings, int, const char16_t* value) {
    settings.*field.member = read_decimal(value) != 0;
    return true;
}

void load_field(const FlagField& field, LoggerSettings& settings, const char16_t* key,
                SettingsReader& reader) {
    std::int32_t number = 0;
    if (reader.readNumber(key, number)) {
        settings.*field.member = number != 0;
    }
}

void save_field(const FlagField& field, const LoggerSettings& settings, const char16_t* key,
                SettingsWriter& writer) {
    writer.writeNumber(key, settings.*field.member ? 1 : 0);
}

bool copy_field(const FlagField& field, const LoggerSettings& from, LoggerSettings& to) {
    to.*field.member = from.*field.member;
    return true;
}

// The facility. The empty text is the initial one, as for a level name; a name that the table
// lacks is reported like an unknown property name.

void read_field(const FacilityField& field, const LoggerSettings& settings, int, char16_t* buffer,
                int capacity) {
    format_wide(buffer, capacity, u"%ls", facility_name(settings.*field.member));
}

bool write_field(const FacilityField& field, LoggerSettings& settings, int, const char16_t* value) {
    if (value == nullptr || value[0] == u'\0') {
        settings.*field.member = LoggerSettings{}.*field.member;
        return true;
    }
    const int code = facility_code(value);
    if (code < 0) {
        report_error(EINVAL, u"(facility='%ls'?)", value);
        return false;
    }
    settings.*field.member = code;
    return true;
}

void load_field(const FacilityField& field, LoggerSettings& settings, const char16_t* key,
                SettingsReader& reader) {
    settings.*field.member = LoggerSettings{}.*field.member;
    if (reader.readText(key)) {
        write_field(field, settings, 0, reader.text);
    }
}

void save_field(const FacilityField& field, const LoggerSettings& settings, const char16_t* key,
                SettingsWriter& writer) {
    writer.write(key, facility_name(settings.*field.member));
}

bool copy_field(const FacilityField& field, const LoggerSettings& from, LoggerSettings& to) {
    to.*field.member = from.*field.member;
    return true;
}

// The level names: the level that a read or write addresses, every level in a load, save or copy.

void read_field(const LevelNamesField&, const LoggerSettings& settings, int level, char16_t* buffer,
                int capacity) {
    format_wide(buffer, capacity, u"%ls", settings.levelName(level));
}

bool write_field(const LevelNamesField&, LoggerSettings& settings, int level,
                 const char16_t* value) {
    replace_level_name(settings, level, value);
    return true;
}

void load_field(const LevelNamesField&, LoggerSettings& settings, const char16_t* key,
                SettingsReader& reader) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        replace_level_name(settings, level,
                           reader.readLevelName(key, level) ? reader.text : nullptr);
    }
}

void save_field(const LevelNamesField&, const LoggerSettings& settings, const char16_t* key,
                SettingsWriter& writer) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        writer.writeLevelName(key, level, settings.levelName(level));
    }
}

bool copy_field(const LevelNamesField&, const LoggerSettings& from, LoggerSettings& to) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        if (!copy_text(from.levels[level], to.levels[level])) {
            return false;
        }
    }
    return true;
}

} // namespace

void read_property(const LoggerSettings& settings, const PropertyName& property, char16_t* buffer,
                   int capacity) {
    std::visit(
        [&](const auto& field) { read_field(field, settings, property.level, buffer, capacity); },
        property.row->field);
    buffer[capacity - 1] = u'\0';
}

bool write_property(LoggerSettings& settings, const PropertyName& property, const char16_t* value) {
    return std::visit(
        [&](const auto& field) { return write_field(field, settings, property.level, value); },
        property.row->field);
}

void load_settings(LoggerSettings& settings, const char16_t* path) {
    SettingsReader reader(path);
    for (const PropertyRow& row : PROPERTY_TABLE) {
        std::visit([&](const auto& field) { load_field(field, settings, row.key, reader); },
                   row.field);
    }
}

void save_settings(const LoggerSettings& settings, const char16_t* root) {
    SettingsWriter writer(root);
    for (const PropertyRow& row : PROPERTY_TABLE) {
        std::visit([&](const auto& field) { save_field(field, settings, row.key, writer); },
                   row.field);
    }
}

bool copy_settings(const LoggerSettings& from, LoggerSettings& to) {
    for (const PropertyRow& row : PROPERTY_TABLE) {
        if (!std::visit([&](const auto& field) { return copy_field(field, from, to); },
                        row.field)) {
            return false;
        }
    }
    return true;
}

} // namespace vidiv
