// Logger settings: which logger field a property name addresses. The property slots read and
// write the field it names.
#pragma once

namespace vidiv {

enum class Property {
    IDENT,
    FILE,
    FORMAT,
    FILTER,
    LEVEL,
    MAXFILESIZE,
    MAXFILENUM,
    COLORING,
    UNKNOWN
};

struct PropertyName {
    Property property;
    // The level whose name a Property::LEVEL addresses, 0 to 9; 0 for the others.
    int level;
};

// Whole names match case-sensitively; "levels/N" and "levels/LN" address the name of level N,
// with N read by read_decimal (numbers.h). A null name is unknown.
PropertyName match_property_name(const char16_t* name);

} // namespace vidiv
