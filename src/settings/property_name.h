// Logger settings: which logger field a property name addresses. The property slots read and
// write the field it names.
#pragma once

namespace vidiv {

enum class Property {
    ident,
    file,
    format,
    filter,
    level,
    maxfilesize,
    maxfilenum,
    coloring,
    unknown
};

struct PropertyName {
    Property property;
    // The level whose name a Property::level addresses, 0 to 9; 0 for the others.
    int level;
};

// Whole names match case-sensitively; "levels/N" and "levels/LN" address the name of level N,
// with N read by read_decimal (numbers.h). A null name is unknown.
PropertyName match_property_name(const char16_t* name);

} // namespace vidiv
