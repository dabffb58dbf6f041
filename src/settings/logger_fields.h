// Logger settings: the rules that the property slots and the settings load and save share for
// keeping the logger's fields: owned texts never empty, every level named, the filter 0 to 9.
#pragma once

#include "module/logger.h"

#include <cstdint>

namespace vidiv {

// The field takes a copy of value when it holds at least one character and becomes absent
// otherwise; the old text goes. A copy that cannot be allocated leaves the field absent.
void replace_text(char16_t*& field, const char16_t* value);
// The field's text, or the empty text when it is absent.
const char16_t* text_or_empty(const char16_t* field);
// The name of level 0 to 9: the logger's own, or the default one when its copy could not be
// allocated.
const char16_t* level_name(const libvqLog& logger, int level);
// The level's entry takes a copy of name, or of the default name when name is null or empty.
void replace_level_name(libvqLog& logger, int level, const char16_t* name);
// The filter's range, 0 to 9.
std::int32_t clamp_filter(std::int32_t value);

} // namespace vidiv
