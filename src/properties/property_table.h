// Properties: the property table. A row names a property and its configuration key, and says which
// field of the logger's settings it reads and writes, of which kind, and whether a write selects
// the sinks again; what a kind does on each path over the table is in properties.cpp.
#pragma once

#include "base/owned.h"
#include "settings/levels.h"
#include "settings/logger_settings.h"

#include <cstdint>
#include <limits>
#include <variant>

namespace vidiv {

// An owned text, read as the empty text while it is absent. A text escaped in the tree is saved
// with its escapes made and loaded with them processed (template_escapes.h).
struct TextField {
    OwnedText LoggerSettings::*member;
    bool escapedInTree = false;
    // What a save writes while the text is absent.
    const char16_t* savedWhenAbsent = u"";
};

// A 32-bit number in decimal, clamped to least .. most whenever it is read from a text. A load
// without the key gives it its initial value in LoggerSettings.
struct NumberField {
    std::int32_t LoggerSettings::*member;
    std::int32_t least = std::numeric_limits<std::int32_t>::min();
    std::int32_t most = std::numeric_limits<std::int32_t>::max();
};

// 0 or 1; any number but 0 sets it. A load without the key leaves it as it is.
struct FlagField {
    bool LoggerSettings::*member;
};

// The system log's facility (facilities.h), read and saved by its name. A name that the table
// lacks is reported; a write of one changes nothing, a load of one gives the initial value, as a
// load without the key does.
struct FacilityField {
    std::int32_t LoggerSettings::*member;
};

// The names of levels 0 to 9 (LoggerSettings::levels). The row's name and key are prefixes:
// "levels/N" and "levels/LN" name level N; its key ends in "LN", or in a load in "N" when the
// host has no "LN".
struct LevelNamesField {};

using PropertyField =
    std::variant<TextField, NumberField, FlagField, FacilityField, LevelNamesField>;

struct PropertyRow {
    const char16_t* name;
    // Under the object's path.
    const char16_t* key;
    PropertyField field;
    // A write closes the sinks before and selects them again after.
    bool reselectsSinks = false;
};

// In the order of the saved keys.
inline constexpr PropertyRow PROPERTY_TABLE[] = {
    {.name = u"ident",
     .key = u"log/ident",
     .field = TextField{.member = &LoggerSettings::ident},
     .reselectsSinks = true},
    {.name = u"file",
     .key = u"log/file",
     .field = TextField{.member = &LoggerSettings::file},
     .reselectsSinks = true},
    {.name = u"format",
     .key = u"log/format",
     .field = TextField{.member = &LoggerSettings::format,
                        .escapedInTree = true,
                        .savedWhenAbsent = DEFAULT_LINE_TEMPLATE}},
    {.name = u"filter",
     .key = u"log/filter",
     .field = NumberField{.member = &LoggerSettings::filter, .least = 0, .most = LEVEL_COUNT - 1}},
    {.name = u"levels/", .key = u"log/levels/", .field = LevelNamesField{}},
    {.name = u"maxfilesize",
     .key = u"log/maxfilesize",
     .field = NumberField{.member = &LoggerSettings::maxfilesize}},
    {.name = u"maxfilenum",
     .key = u"log/maxfilenum",
     .field = NumberField{.member = &LoggerSettings::maxfilenum}},
    {.name = u"coloring",
     .key = u"log/coloring",
     .field = FlagField{.member = &LoggerSettings::coloring}},
    {.name = u"facility",
     .key = u"log/facility",
     .field = FacilityField{.member = &LoggerSettings::facility}},
};

struct PropertyName {
    // Null for an unknown name.
    const PropertyRow* row;
    // The level whose name a level-names row addresses, 0 to 9; 0 for the others.
    int level;
};

// Whole names match case-sensitively; "levels/N" and "levels/LN" address the name of level N,
// with N read by read_decimal (numbers.h). A null name is unknown.
PropertyName match_property_name(const char16_t* name);

} // namespace vidiv
