// Properties: the property table. One row per property drives its get and set by name and
// its load and save under the configuration keys; a property is added here and nowhere else.
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"

#include <cstdint>

namespace vidiv {

enum class PropertyKind {
    TEXT,       // an owned text; "%ls", the empty text when absent
    TEMPLATE,   // a text whose escapes the configuration tree keeps (template_escapes.h)
    NUMBER,     // a 32-bit number, written in decimal
    FLAG,       // 0 or 1; any number but 0 sets it
    LEVEL_NAME, // the names of levels 0 to 9: "levels/N" or "levels/LN"
};

struct PropertyRow {
    // The property name; for LEVEL_NAME the prefix of the names.
    const char16_t* name;
    // The configuration key under the object's path; for LEVEL_NAME the prefix of the keys.
    const char16_t* key;
    PropertyKind kind;
    // The field of the kind; the others are null.
    OwnedText LoggerSettings::*text;
    std::int32_t LoggerSettings::*number;
    bool LoggerSettings::*flag;
    // NUMBER: the value that a load without the key gives.
    std::int32_t absent;
    // NUMBER: what a value read for the property becomes.
    std::int32_t (*reader)(std::int32_t value);
    // A write closes the sinks before and selects them again after.
    bool reselectsSinks;
};

// The filter's range, 0 to 9.
std::int32_t clamp_filter(std::int32_t value);
std::int32_t as_read(std::int32_t value);

// In the order of the saved keys.
inline constexpr PropertyRow PROPERTY_TABLE[] = {
    {u"ident", u"log/ident", PropertyKind::TEXT, &LoggerSettings::ident, nullptr, nullptr, 0,
     nullptr, true},
    {u"file", u"log/file", PropertyKind::TEXT, &LoggerSettings::file, nullptr, nullptr, 0, nullptr,
     true},
    {u"format", u"log/format", PropertyKind::TEMPLATE, &LoggerSettings::format, nullptr, nullptr, 0,
     nullptr, false},
    {u"filter", u"log/filter", PropertyKind::NUMBER, nullptr, &LoggerSettings::filter, nullptr, 5,
     clamp_filter, false},
    {u"levels/", u"log/levels/", PropertyKind::LEVEL_NAME, nullptr, nullptr, nullptr, 0, nullptr,
     false},
    {u"maxfilesize", u"log/maxfilesize", PropertyKind::NUMBER, nullptr,
     &LoggerSettings::maxfilesize, nullptr, -1, as_read, false},
    {u"maxfilenum", u"log/maxfilenum", PropertyKind::NUMBER, nullptr, &LoggerSettings::maxfilenum,
     nullptr, -1, as_read, false},
    {u"coloring", u"log/coloring", PropertyKind::FLAG, nullptr, nullptr, &LoggerSettings::coloring,
     0, nullptr, false},
};

struct PropertyName {
    // Null for an unknown name.
    const PropertyRow* row;
    // The level whose name a LEVEL_NAME row addresses, 0 to 9; 0 for the others.
    int level;
};

// Whole names match case-sensitively; "levels/N" and "levels/LN" address the name of level N,
// with N read by read_decimal (numbers.h). A null name is unknown.
PropertyName match_property_name(const char16_t* name);

} // namespace vidiv
