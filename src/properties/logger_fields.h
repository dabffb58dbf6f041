// Properties: the rules that the property reads and writes and the settings load and save
// share for keeping the settings' fields: owned texts never empty, every level named.
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"

namespace vidiv {

// The field takes a copy of value when it holds at least one character and becomes absent
// otherwise; the old text goes. A copy that cannot be allocated leaves the field absent.
void replace_text(OwnedText& field, const char16_t* value);
// The field's text, or the empty text when it is absent.
const char16_t* text_or_empty(const OwnedText& field);
// The level's entry takes a copy of name, or of the default name when name is null or empty.
void replace_level_name(LoggerSettings& settings, int level, const char16_t* name);

} // namespace vidiv
