// Properties: keeping the settings' fields (logger_fields.h).
#include "properties/logger_fields.h"

#include "base/text.h"

namespace vidiv {

// The copy is made before the old text goes, so a value that is the field itself stays readable.
void replace_text(OwnedText& field, const char16_t* value) {
    field = value != nullptr && value[0] != u'\0' ? owned_copy(value) : OwnedText();
}

const char16_t* text_or_empty(const OwnedText& field) {
    return field ? field.get() : u"";
}

void replace_level_name(LoggerSettings& settings, int level, const char16_t* name) {
    replace_text(settings.levels[level],
                 name != nullptr && name[0] != u'\0' ? name : DEFAULT_LEVEL_NAMES[level]);
}

} // namespace vidiv
